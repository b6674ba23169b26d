// Strict JSON reading and typed member access shared by the file readers and the page builders.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vestria {

// One JSON value with nothing but JSON white space (blank, tab, line feed, carriage return) around it; a key
// given twice in any object, a byte-order mark in front (the parser would skip it) or a NUL byte anywhere
// makes the text invalid. With `unique`, only the keys it names (object depth 1 = the top
// object) must not repeat. nullopt on any fault.
std::optional<nlohmann::json> parse_json_strict(
    std::string_view text, const std::function<bool(int depth, const std::string &key)> &unique = {});

// The string member `key` of the JSON object in `text`, read strictly (parse_json_strict); nullopt when the text
// is no such object or the member is missing or no string.
std::optional<std::string> json_text_string_member(std::string_view text, std::string_view key);

// Members of an object by type: the member `key` of any type, the array `key`, the object `key`. nullptr when
// `obj` is no object or the member is missing or of another type; the pointer lives as long as `obj`.
const nlohmann::json *json_member(const nlohmann::json &obj, std::string_view key);
const nlohmann::json *json_array(const nlohmann::json &obj, std::string_view key);
const nlohmann::json *json_object(const nlohmann::json &obj, std::string_view key);
// The member `key`, or a null value when there is none (the lenient readers below then give their fallbacks).
const nlohmann::json &json_member_or_null(const nlohmann::json &obj, std::string_view key);

// Lenient member readers: a missing member or one of another type reads as the fallback.
std::string json_string(const nlohmann::json &obj, std::string_view key, std::string fallback = {});
bool json_bool(const nlohmann::json &obj, std::string_view key, bool fallback = false);
// Signed 64-bit integer member; not an integer (a float, text, ...) or above the signed range -> fallback.
std::int64_t json_i64(const nlohmann::json &obj, std::string_view key, std::int64_t fallback = 0);
// Any JSON number as double (integers included); otherwise the fallback.
double json_number(const nlohmann::json &obj, std::string_view key, double fallback = 0.0);
// The member `key` is there with a value that is no number ("164", null, an object): its figure is unknown,
// where a missing member reads as the fallback.
bool json_not_number(const nlohmann::json &obj, std::string_view key);

} // namespace vestria
