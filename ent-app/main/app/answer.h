// The one reader of the platform's answers. Every loader reads its answer through it, so three rules hold on
// every page, and on the next one:
// - the page's own list or object must be there with its type: a loader asks for it with own_list/own_object,
//   whose absence is the page's failure (an answer without its list is no empty list), and a list whose every
//   element is unreadable says so rather than "no records";
// - a figure present with another type is unknown and shows as "—" (its unit kept); a missing one reads as the
//   default the loader names. A number is one number however it is written: 3.0 reads as the integer 3, and
//   2.5 where an integer is wanted is unknown;
// - every text comes out cleaned (control characters and direction controls gone, see common/qtext.h), so no
//   platform text reorders the line it stands in.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ent-app/main/app/load_failure.h"

namespace vestria {

// How a figure is written: [prefix]number[suffix], the number with `decimals` places (ties to even), or its
// shortest form when `decimals` is negative, after multiplying by `scale`. `missing` is what a missing figure
// reads as (nullopt: unknown, "—"). With `integer`, a number with a fraction (2.5) is unknown; 3.0 is 3. An unknown
// figure is "—" between the prefix and suffix, or `unknown` in place of all three where a page shows it so.
struct FigureStyle {
  int decimals = 0;
  std::string_view prefix = {};
  std::string_view suffix = {};
  double scale = 1.0;
  std::optional<double> missing = 0.0;
  bool integer = false;
  std::string_view unknown = {};
};

inline constexpr std::string_view kUnknownFigure = "—";

class Answer;
// A page's own list: its records, or why the page has none to show.
struct OwnList {
  std::vector<Answer> records;
  std::optional<LoadFailure> failure;
};
// A page's own object, or why it is not there.
struct OwnObject;

class Answer {
 public:
  Answer() = default;
  // Reads `value`, which must outlive the reader (a parameter taking a temporary is fine).
  Answer(const nlohmann::json &value) : value_(&value) {}  // NOLINT: a JSON value is read where an answer is

  bool is_object() const { return value_ != nullptr && value_->is_object(); }
  bool is_array() const { return value_ != nullptr && value_->is_array(); }
  bool has(std::string_view key) const { return member_ptr(key) != nullptr; }

  // The member `key` (a null Answer when missing, or when this is no object).
  Answer member(std::string_view key) const { return Answer(member_ptr(key)); }
  // The object members of the array `key`, in order; nullopt when `key` is missing or no array. Elements of
  // another type are skipped.
  std::optional<std::vector<Answer>> list(std::string_view key) const;
  // The same, with a missing or wrong-typed list read as empty: for lists inside a record.
  std::vector<Answer> items(std::string_view key) const;
  // The object elements of this array (empty when this is no array).
  std::vector<Answer> elements() const;
  // Every element of this array, of any type (empty when this is no array).
  std::vector<Answer> values() const;
  // The page's own list `key` (`what` names it for the user). Its failure: wrong_shape (missing_part_text) when it is
  // missing or no list; unreadable, in its own words, when it has elements and none is a record. A record is an
  // object with at least one of its own `fields` (those its row reads) of the type its row reads (see is_record):
  // an element none of whose own fields can be read is none.
  OwnList own_list(std::string_view key, std::string_view what, std::initializer_list<std::string_view> fields) const;
  OwnList own_list(std::string_view key, std::string_view what, std::span<const std::string_view> fields) const;
  // The page's own object `key`; its failure (wrong_shape) when it is missing or no object.
  OwnObject own_object(std::string_view key, std::string_view what) const;
  // This is an object with at least one of `fields` readable: a text, or a number for a field written "#name"
  // (a figure; "12abc" there is no number).
  bool is_record(std::initializer_list<std::string_view> fields) const;
  bool is_record(std::span<const std::string_view> fields) const;

  // The members of this object in key order, as (cleaned key, value).
  std::vector<std::pair<std::string, Answer>> members() const;

  // The text `key` cleaned for a wrapped place (line feeds kept); `fallback` when missing or no text.
  std::string text(std::string_view key, std::string_view fallback = {}) const;
  // The text `key` made one line.
  std::string line(std::string_view key, std::string_view fallback = {}) const;
  // The text `key` made one line; nullopt when it is missing or no text.
  std::optional<std::string> line_if(std::string_view key) const;
  // The text `key` as sent (ids that go back to the platform, codes compared with fixed words): never shown.
  std::string raw_text(std::string_view key) const;
  // The text `key` is there with another type.
  bool text_unknown(std::string_view key) const;

  // The flag `key`: nullopt when missing or of another type.
  std::optional<bool> flag(std::string_view key) const;

  // The number `key`: nullopt when missing or of another type.
  std::optional<double> number(std::string_view key) const;
  // The integer `key` inside the signed 64-bit range, however written (3 and 3.0 alike); nullopt otherwise.
  std::optional<std::int64_t> integer(std::string_view key) const;
  // The figure `key` is present with another type than a number.
  bool figure_unknown(std::string_view key, bool integer = false) const;
  // The figure `key` written in `style` (see FigureStyle): "—" with its prefix and suffix when it is unknown.
  std::string figure(std::string_view key, const FigureStyle &style = {}) const;

 private:
  explicit Answer(const nlohmann::json *value) : value_(value) {}
  const nlohmann::json *member_ptr(std::string_view key) const;

  const nlohmann::json *value_ = nullptr;
};

struct OwnObject {
  Answer object;
  std::optional<LoadFailure> failure;
};

// The failure of an answer without the page's own list or object: "企业端应答里没有<what>（<key>）".
std::string missing_part_text(std::string_view what, std::string_view key);
// The failure of a list none of whose elements can be read: "企业端应答里的<what>无法读取（<key>）".
std::string unreadable_part_text(std::string_view what, std::string_view key);

// own_list's failure of the list `key`: wrong_shape when it is missing or no list (`is_list` false), unreadable
// when it has `elements` and none of them is a record (`records` 0).
std::optional<LoadFailure> own_list_failure(std::string_view what, std::string_view key, bool is_list,
                                            std::size_t elements, std::size_t records);

// A page's own list `key` read into rows, one element at a time: each record (own_list's rule, of `fields`)
// becomes a row through `read`, and the failure is own_list's. The rows come from the answer's list, or, where
// the answer was read with streamed() as its AnswerRead, from its elements as the parser finished each one, so
// that the list's parse tree is never built whole. One answer per reader.
template <typename Row>
class OwnRows final : public ListSink {
 public:
  using Read = std::function<Row(const Answer &)>;
  OwnRows(std::string_view key, std::string_view what, std::span<const std::string_view> fields, Read read)
      : key_(key), what_(what), fields_(fields.begin(), fields.end()), read_(std::move(read)) {}
  OwnRows(std::string_view key, std::string_view what, std::initializer_list<std::string_view> fields, Read read)
      : OwnRows(key, what, std::span<const std::string_view>(fields.begin(), fields.size()), std::move(read)) {}

  // How the fetch reads the answer: the list into this as the parser goes.
  AnswerRead streamed() { return AnswerRead(key_, *this); }
  // The list `key` of `answer` (the value read with streamed(), or read whole): fills `rows`; the failure of a
  // list that is missing, no list, or of elements none of which is a record.
  std::optional<LoadFailure> read_from(const Answer &answer) {
    const Answer list = answer.member(key_);
    if (!list.is_array()) {
      rows.clear();
    } else if (!begun_) {
      begin();
      for (const Answer &e : list.values()) take(e);
    }
    return own_list_failure(what_, key_, list.is_array(), elements_, rows.size());
  }

  void begin() override {
    begun_ = true;
    elements_ = 0;
    rows.clear();
  }
  void element(nlohmann::json &element) override { take(Answer(element)); }

  std::vector<Row> rows;

 private:
  void take(const Answer &element) {
    ++elements_;
    if (element.is_record(fields_)) rows.push_back(read_(element));
  }

  std::string_view key_, what_;
  std::vector<std::string_view> fields_;
  Read read_;
  bool begun_ = false;
  std::size_t elements_ = 0;
};

// A figure written in `style`, or "—" in its place when `value` is nullopt.
std::string figure_text(std::optional<double> value, const FigureStyle &style = {});

} // namespace vestria
