// The fetch step of the page loaders: authorised GET requests one after another.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "ent-app/api/api_client.h"

namespace vestria {

// One answer per path, in order; every request is sent whatever the previous one returned. Never throws for
// a failed request: a missing client or a thrown error becomes that answer's ApiError (status 0). `reads[i]`,
// where given, is what the loader reads of answer i (see AnswerRead).
std::vector<ApiResult> fetch_in_order(std::span<const std::string_view> paths,
                                      std::span<const AnswerRead> reads = {});

} // namespace vestria
