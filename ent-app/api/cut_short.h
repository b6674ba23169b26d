// How an exchange words a success answer whose connection closed before the body it announced had come
// (curl's own text for it is English and reads like a network fault).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vestria {

inline constexpr std::string_view kCutShortPrefix = "应答不完整：";

// "应答不完整：收到 {received} B，应为 {announced} B", or that the connection closed before the body's end when
// no length was announced.
inline std::string cut_short_text(std::uint64_t received, std::optional<std::uint64_t> announced) {
  const std::string detail = announced ? "收到 " + std::to_string(received) + " B，应为 " + std::to_string(*announced) + " B"
                                       : std::string("连接在正文结束前关闭");
  return std::string(kCutShortPrefix) + detail;
}

// The detail after the prefix when `read_error` says the body was cut short.
inline std::optional<std::string> cut_short_detail(const std::optional<std::string> &read_error) {
  if (!read_error || read_error->rfind(kCutShortPrefix, 0) != 0) return std::nullopt;
  return read_error->substr(kCutShortPrefix.size());
}

} // namespace vestria
