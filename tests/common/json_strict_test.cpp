// The strict JSON reader against the grammar: what a file reader may take, and what it must refuse.
#include "common/json_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using vestria::parse_json_strict;

namespace {

// One input text and whether the reader must take it; `text` is a std::string so that it can hold
// NUL bytes.
struct Case {
  std::string text;
  bool accepted;
};

// Compares only whether a value came back, not which one; EXPECT lets the remaining cases run
// after a mismatch.
void check(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    std::string shown;
    // Control bytes are spelled out to be visible in the failure message; `unsigned char` keeps
    // bytes from 0x80 up from comparing as negative.
    for (const unsigned char ch : c.text) shown += ch < 0x20 ? "\\x" + std::to_string(ch) : std::string(1, ch);
    EXPECT_EQ(parse_json_strict(c.text).has_value(), c.accepted) << shown;
  }
}

// nested(2) gives "[[1]]"; `depth` must not be negative, as it becomes a string length.
std::string nested(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

} // namespace

// The `s` suffix keeps embedded NULs: without it "[1]\0" would shrink to "[1]", which is accepted.
TEST(StrictJson, TrailingAndLeadingBytes) {
  check({
      {"[1]", true},
      {" \t\r\n[1] \t\r\n", true},
      {"[1]\0"s, false},
      {"[1]\0 "s, false},
      {"[1] \0junk"s, false},
      {"\0[1]"s, false},
      {"{\"a\":\"x\0\"}"s, false},
      {"[1] x", false},
      {"[1][2]", false},
      {"[1]\f", false},
      {"[1]\v", false},
      {"[1]\xC2\xA0", false},
      {"\xEF\xBB\xBF[1]", false},
      {"", false},
      {" \n", false},
      {"[1] // note", false},
  });
}

// 18446744073709551616 is 2^64, one past the largest 64-bit unsigned value, yet grammatically
// valid; the last case is a fullwidth digit one.
TEST(StrictJson, Numbers) {
  check({
      {"0", true},           {"-0", true},         {"-12.5e+3", true},  {"1E-2", true},   {"0.0", true},
      {"18446744073709551616", true},              {"01", false},       {"-", false},     {"+1", false},
      {"1.", false},         {".5", false},        {"1e", false},       {"1e+", false},   {"0x10", false},
      {"NaN", false},        {"Infinity", false},  {"-Infinity", false}, {"1 2", false},  {"\xEF\xBC\x91", false},
  });
}

TEST(StrictJson, StringsEscapesAndSurrogates) {
  check({
      {R"("plain")", true},
      {R"("\" \\ \/ \b \f \n \r \t")", true},
      {R"("\u0000")", true},
      {R"("\u00e9\u4E2D")", true},
      {R"("\ud83d\ude00")", true},
      {"\"\xE4\xB8\xAD\"", true},
      {R"("\x41")", false},
      {R"("\a")", false},
      {R"("\u12")", false},
      {R"("\u12G4")", false},
      {R"("\ud83d")", false},
      {R"("\ud83dx")", false},
      {R"("\ude00")", false},
      {R"("\ud83d\u0041")", false},
      {"\"tab\tinside\"", false},
      {"\"line\nbreak\"", false},
      {"\"\xFF\"", false},
      {"\"\xC0\xAF\"", false},
      {"\"\xED\xA0\x80\"", false},
      {"'single'", false},
      {R"("open)", false},
  });
}

// A repeated key is refused within one object at either depth, but sibling objects may share it.
TEST(StrictJson, StructureAndNesting) {
  check({
      {"{}", true},
      {"[]", true},
      {R"({"a": [1, {"b": null}], "c": true})", true},
      {"null", true},
      {nested(10000), true},
      {std::string(10000, '[') + std::string(9999, ']'), false},
      {"[1,]", false},
      {"[,1]", false},
      {R"({"a" 1})", false},
      {R"({"a": 1,})", false},
      {R"({a: 1})", false},
      {R"({"a": 1, "a": 2})", false},
      {R"({"x": {"a": 1, "a": 2}})", false},
      {R"([{"a": 1}, {"a": 2}])", true},
      {"TRUE", false},
      {"nul", false},
  });
}
