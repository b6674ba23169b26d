// What the fuzz targets share: one input split into the answers of a load, read the way api_request reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ent-app/api/api_client.h"

namespace vestria::fuzz {

// Answers are separated by the byte 0x1E (never valid inside JSON). An answer "!<status> <body>" failed with
// that HTTP status (0: no answer at all), any other answer is a 2xx body. Exactly `count` answers come back:
// missing ones failed without an answer, surplus ones are dropped.
std::vector<ApiResult> answers(std::string_view input, std::size_t count);

// The first answer's text and the rest, split at the first 0x1E (for targets that take a text and a body).
std::pair<std::string_view, std::string_view> split_first(std::string_view input);

inline std::string_view text_of(const std::uint8_t *data, std::size_t size) {
  return {reinterpret_cast<const char *>(data), size};
}

// The rows as the page's model receives them.
template <typename Rows>
void show(const Rows &rows) {
  for (const auto &row : rows) (void)row.to_variant();
}

} // namespace vestria::fuzz
