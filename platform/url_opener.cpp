/*
 * Starts the desktop's opener as a detached process, or reports that PATH has none.
 */
#include "platform/url_opener.h"

namespace vestria::platform {

LaunchResult open_url(const std::string &url) {
  const std::filesystem::path opener = find_in_path("xdg-open");
  if (opener.empty()) return {false, "xdg-open not found"};
  return launch_detached(opener, {url});
}

} // namespace vestria::platform
