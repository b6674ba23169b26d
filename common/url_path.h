// Platform ids placed into request paths.
#pragma once

#include <string>
#include <string_view>

namespace vestria {

// `text` percent-encoded as exactly one path segment: every byte outside the unreserved set (letters, digits,
// "-", ".", "_", "~") becomes %XX. A whole segment of "." or ".." is encoded too ("%2E", "%2E%2E"), so the
// HTTP layer cannot take it for a dot segment and drop it.
std::string path_segment(std::string_view text);

} // namespace vestria
