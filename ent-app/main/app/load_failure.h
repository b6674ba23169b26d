// The failure a page load or an action shows: it keeps its kind until it is shown.
#pragma once

#include <cstdint>
#include <string>

#include "ent-app/api/api_client.h"

namespace vestria {

// What a page load or an action shows when it failed. It keeps its kind until it is shown: the wording (failure_text),
// what the page keeps and the session's end follow from it.
struct LoadFailure {
  FailureKind kind = FailureKind::stated;
  std::uint16_t status = 0;
  // The platform's or the transport's message; for wrong_shape and stated, the whole wording.
  std::string detail;
};
// The failure of a request.
LoadFailure failure_of(const ApiError &error);
// A good answer without the page's own part: `text` names it (missing_part_text).
LoadFailure wrong_shape(std::string text);
// A failure worded by the page (the platform's hint in a good answer, "nothing yet").
LoadFailure stated_failure(std::string text);
// The user's wording of a failure (api_error_message of its kind).
std::string failure_text(const LoadFailure &failure);

} // namespace vestria
