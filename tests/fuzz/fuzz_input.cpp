#include "tests/fuzz/fuzz_input.h"

#include <charconv>
#include <string>

namespace vestria::fuzz {
namespace {

constexpr char kSeparator = '\x1e';

ApiResult answer_of(std::string_view piece) {
  HttpOutcome out;
  if (!piece.empty() && piece.front() == '!') {
    piece.remove_prefix(1);
    unsigned status = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + std::min<std::size_t>(piece.size(), 3), status);
    piece.remove_prefix(static_cast<std::size_t>(end - piece.data()));
    if (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    out.failure = HttpFailure{static_cast<std::uint16_t>(status), "连接中断", std::string(piece)};
  } else {
    out.status = 200;
    out.body = std::string(piece);
  }
  return api_result(out);
}

} // namespace

std::pair<std::string_view, std::string_view> split_first(std::string_view input) {
  const std::size_t at = input.find(kSeparator);
  if (at == std::string_view::npos) return {input, {}};
  return {input.substr(0, at), input.substr(at + 1)};
}

std::vector<ApiResult> answers(std::string_view input, std::size_t count) {
  std::vector<ApiResult> out;
  while (out.size() < count && !input.empty()) {
    const auto [piece, rest] = split_first(input);
    out.push_back(answer_of(piece));
    input = rest;
  }
  while (out.size() < count) out.push_back(ApiError{"没有收到应答", 0});
  return out;
}

} // namespace vestria::fuzz
