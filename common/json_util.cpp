/*
 * Reads JSON text strictly and gives typed access to the members of a parsed object.
 * parse_json_strict adds what the library parser does not refuse by itself: repeated keys, a
 * leading byte-order mark and NUL bytes; json_text_string_member reads through it. The other
 * accessors work on a value already parsed and rest on json_member, which answers nullptr for a
 * non-object or a missing key, so a wrong shape raises no exception.
 */
#include "common/json_util.h"

#include <limits>
#include <set>
#include <vector>

namespace vestria {

using nlohmann::json;

std::optional<json> parse_json_strict(std::string_view text,
                                     const std::function<bool(int depth, const std::string &key)> &unique) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
  // The parser stops at a NUL byte as if the text ended there, so "[1]\0junk" would pass; JSON has no
  // place for one (inside a string it must be escaped).
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  // One set of seen keys per open object; a repeated key aborts the parse.
  std::vector<std::set<std::string>> seen;
  // The verdict is kept outside the callback: a false return from it would only leave the value
  // out of the result, not fail the parse.
  bool duplicate = false;
  json::parser_callback_t cb = [&](int depth, json::parse_event_t event, json &parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        seen.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!seen.empty()) seen.pop_back();
        break;
      case json::parse_event_t::key:
        if (seen.empty() || !parsed.is_string()) break;
        if (unique && !unique(depth, parsed.get_ref<const std::string &>())) break;
        // Keys belong to the innermost open object, so {"a":{"a":1}} passes, while {"a":1,"a":2}
        // fails on the second insert.
        if (!seen.back().insert(parsed.get<std::string>()).second) duplicate = true;
        break;
      default:
        break;
    }
    return true;
  };
  try {
    json value = json::parse(text.begin(), text.end(), cb, /*allow_exceptions=*/true, /*ignore_comments=*/false);
    if (duplicate) return std::nullopt;
    return value;
  } catch (const json::exception &) {
    // Syntax errors, trailing text and numbers too large for a double (1e999) end here.
    return std::nullopt;
  }
}

std::optional<std::string> json_text_string_member(std::string_view text, std::string_view key) {
  // Strict: a file with a repeated key or a byte-order mark is not ours.
  const std::optional<json> parsed = parse_json_strict(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const json &j = *parsed;
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

const json *json_member(const json &obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

const json *json_array(const json &obj, std::string_view key) {
  const json *m = json_member(obj, key);
  return m != nullptr && m->is_array() ? m : nullptr;
}

const json *json_object(const json &obj, std::string_view key) {
  const json *m = json_member(obj, key);
  return m != nullptr && m->is_object() ? m : nullptr;
}

const json &json_member_or_null(const json &obj, std::string_view key) {
  // Static, so the returned reference stays valid after the call.
  static const json kNull;
  const json *m = json_member(obj, key);
  return m != nullptr ? *m : kNull;
}

std::string json_string(const json &obj, std::string_view key, std::string fallback) {
  const json *m = json_member(obj, key);
  return m != nullptr && m->is_string() ? m->get<std::string>() : fallback;
}

bool json_bool(const json &obj, std::string_view key, bool fallback) {
  const json *m = json_member(obj, key);
  return m != nullptr && m->is_boolean() ? m->get<bool>() : fallback;
}

std::int64_t json_i64(const json &obj, std::string_view key, std::int64_t fallback) {
  const json *it = json_member(obj, key);
  if (it == nullptr) return fallback;
  // The unsigned test comes first because is_number_integer() holds for unsigned values too.
  // 9223372036854775808, one above the signed maximum, gives the fallback, where the cast alone
  // would turn it negative.
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return fallback;
    return static_cast<std::int64_t>(u);
  }
  if (it->is_number_integer()) return it->get<std::int64_t>();
  return fallback;
}

double json_number(const json &obj, std::string_view key, double fallback) {
  const json *m = json_member(obj, key);
  return m != nullptr && m->is_number() ? m->get<double>() : fallback;
}

bool json_not_number(const json &obj, std::string_view key) {
  const json *m = json_member(obj, key);
  return m != nullptr && !m->is_number();
}

} // namespace vestria
