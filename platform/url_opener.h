// Opening an address in the user's default browser, without a shell.
#pragma once

#include "platform/process_launcher.h"

#include <string>

namespace vestria::platform {

// Hands `url` to the desktop's opener ("xdg-open", found in PATH) as its one argument.
LaunchResult open_url(const std::string &url);

} // namespace vestria::platform
