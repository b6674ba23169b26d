/*
 * Builds failures that keep kind, status and detail apart, so that the user's wording is made only
 * when failure_text is called.
 */
#include "ent-app/main/app/load_failure.h"

#include <utility>

namespace vestria {

LoadFailure failure_of(const ApiError &error) { return LoadFailure{kind_of(error), error.status, error.message}; }

LoadFailure wrong_shape(std::string text) { return LoadFailure{FailureKind::wrong_shape, 0, std::move(text)}; }

LoadFailure stated_failure(std::string text) { return LoadFailure{FailureKind::stated, 0, std::move(text)}; }

std::string failure_text(const LoadFailure &failure) {
  // ApiError takes the message first and the kind last, the reverse of LoadFailure's order.
  return api_error_message(ApiError{failure.detail, failure.status, failure.kind});
}

} // namespace vestria
