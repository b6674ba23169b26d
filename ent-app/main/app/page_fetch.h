// The fetch step of the page loaders: a page's authorised GET requests, sent together.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "ent-app/api/api_client.h"

namespace vestria {

// One answer per path, in the order of the paths; the requests go out at the same time (none depends on another's
// answer). Never throws for a failed request: a missing client or a thrown error becomes that answer's ApiError
// (status 0).
std::vector<ApiResult> fetch_in_order(std::span<const std::string_view> paths);

} // namespace vestria
