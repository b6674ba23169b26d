/*
 * Reads members out of a parsed JSON tree without copying it: an Answer is a bare pointer, so the
 * tree must outlive each Answer taken from it. Lookups by key go through member_ptr, and the typed
 * readers check the type before converting, so a wrong type becomes nullopt, a fallback or an
 * empty list instead of a JSON exception. own_list and own_object add the LoadFailure a page shows
 * when its main part is absent. Figures pass from figure through integer or number to figure_text,
 * which does the scaling and formatting.
 */
#include "ent-app/main/app/answer.h"

#include <cmath>
#include <limits>

#include "common/format.h"
#include "common/qtext.h"

namespace vestria {

using nlohmann::json;

// An explicit JSON null is found like any other value, so has() is true for it. Only an absent
// key, or a value that is no object, gives nullptr.
const json *Answer::member_ptr(std::string_view key) const {
  if (value_ == nullptr || !value_->is_object()) return nullptr;
  const auto it = value_->find(key);
  return it == value_->end() ? nullptr : &*it;
}

std::vector<Answer> Answer::elements() const {
  std::vector<Answer> out;
  if (value_ == nullptr || !value_->is_array()) return out;
  out.reserve(value_->size());
  for (const json &e : *value_) {
    if (e.is_object()) out.push_back(Answer(&e));
  }
  return out;
}

std::vector<Answer> Answer::values() const {
  std::vector<Answer> out;
  if (value_ == nullptr || !value_->is_array()) return out;
  out.reserve(value_->size());
  for (const json &e : *value_) out.push_back(Answer(&e));
  return out;
}

// Keeps "no list" (nullopt) apart from "a list without objects" (empty); items folds both into
// empty.
std::optional<std::vector<Answer>> Answer::list(std::string_view key) const {
  const json *m = member_ptr(key);
  if (m == nullptr || !m->is_array()) return std::nullopt;
  return Answer(m).elements();
}

std::vector<Answer> Answer::items(std::string_view key) const { return member(key).elements(); }

bool Answer::is_record(std::initializer_list<std::string_view> fields) const {
  return is_record(std::span<const std::string_view>(fields.begin(), fields.size()));
}

// With "#count", {"count": 3} is a record and {"count": "3"} is not; with plain "count" it is the
// other way round. One readable field is enough, and an empty `fields` makes no object a record.
bool Answer::is_record(std::span<const std::string_view> fields) const {
  if (!is_object()) return false;
  for (const std::string_view f : fields) {
    const bool figure = f.starts_with('#');
    const json *m = member_ptr(figure ? f.substr(1) : f);
    if (m != nullptr && (figure ? m->is_number() : m->is_string())) return true;
  }
  return false;
}

OwnList Answer::own_list(std::string_view key, std::string_view what, std::initializer_list<std::string_view> fields) const {
  return own_list(key, what, std::span<const std::string_view>(fields.begin(), fields.size()));
}

OwnList Answer::own_list(std::string_view key, std::string_view what, std::span<const std::string_view> fields) const {
  OwnList out;
  const json *m = member_ptr(key);
  const bool is_list = m != nullptr && m->is_array();
  if (is_list) {
    out.records.reserve(m->size());
    for (const json &e : *m) {
      const Answer element(&e);
      if (element.is_record(fields)) out.records.push_back(element);
    }
  }
  // The failure weighs the raw array size against the records kept, so skipped elements still
  // count as elements.
  out.failure = own_list_failure(what, key, is_list, is_list ? m->size() : 0, out.records.size());
  return out;
}

std::optional<LoadFailure> own_list_failure(std::string_view what, std::string_view key, bool is_list,
                                            std::size_t elements, std::size_t records) {
  if (!is_list) return wrong_shape(missing_part_text(what, key));
  // Three elements and no record is unreadable; three elements with one record passes, and so does
  // an empty array (0 and 0), which is a genuine "no records".
  if (records == 0 && elements > 0) return LoadFailure{FailureKind::unreadable, 0, unreadable_part_text(what, key)};
  return std::nullopt;
}

OwnObject Answer::own_object(std::string_view key, std::string_view what) const {
  // The member is handed back even when it has another type, so look at `failure` before using
  // `object`.
  OwnObject out{member(key), std::nullopt};
  if (!out.object.is_object()) out.failure = wrong_shape(missing_part_text(what, key));
  return out;
}

std::vector<std::pair<std::string, Answer>> Answer::members() const {
  std::vector<std::pair<std::string, Answer>> out;
  if (value_ == nullptr || !value_->is_object()) return out;
  // The key is cleaned for display and may differ from the stored one. Use the paired value
  // instead of looking the cleaned key up again.
  for (auto it = value_->begin(); it != value_->end(); ++it) out.emplace_back(one_line(it.key()), Answer(&*it));
  return out;
}

std::string Answer::raw_text(std::string_view key) const {
  const json *m = member_ptr(key);
  return m != nullptr && m->is_string() ? m->get<std::string>() : std::string();
}

std::string Answer::text(std::string_view key, std::string_view fallback) const {
  const json *m = member_ptr(key);
  // The fallback goes through the same cleaning as the platform's text.
  return wrapped_text(m != nullptr && m->is_string() ? std::string_view(m->get_ref<const std::string &>()) : fallback);
}

std::string Answer::line(std::string_view key, std::string_view fallback) const {
  const json *m = member_ptr(key);
  return one_line(m != nullptr && m->is_string() ? std::string_view(m->get_ref<const std::string &>()) : fallback);
}

std::optional<std::string> Answer::line_if(std::string_view key) const {
  const json *m = member_ptr(key);
  if (m == nullptr || !m->is_string()) return std::nullopt;
  return one_line(m->get_ref<const std::string &>());
}

// A JSON null counts as missing here, whereas figure_unknown reports a null as unknown.
bool Answer::text_unknown(std::string_view key) const {
  const json *m = member_ptr(key);
  return m != nullptr && !m->is_string() && !m->is_null();
}

std::optional<bool> Answer::flag(std::string_view key) const {
  const json *m = member_ptr(key);
  if (m == nullptr || !m->is_boolean()) return std::nullopt;
  return m->get<bool>();
}

std::optional<double> Answer::number(std::string_view key) const {
  const json *m = member_ptr(key);
  if (m == nullptr || !m->is_number()) return std::nullopt;
  return m->get<double>();
}

std::optional<std::int64_t> Answer::integer(std::string_view key) const {
  const json *m = member_ptr(key);
  if (m == nullptr) return std::nullopt;
  // Tested first because the JSON library's is_number_integer is true for unsigned values too.
  // Without this branch 18446744073709551615 would be converted to a signed integer and come out
  // as -1.
  if (m->is_number_unsigned()) {
    const auto u = m->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (m->is_number_integer()) return m->get<std::int64_t>();
  if (m->is_number_float()) {
    // In JSON 3.0 and 3 are one number. 2^63 itself is out of range, and so is every fraction.
    const double d = m->get<double>();
    // The range is checked before the cast, since casting a double outside the target's range is
    // undefined. 3.0 passes, 2.5 fails the trunc test and 1e19 fails the upper bound, while -2^63
    // is exactly representable and allowed.
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
      return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

bool Answer::figure_unknown(std::string_view key, bool integer_only) const {
  const json *m = member_ptr(key);
  if (m == nullptr) return false;
  // 2.5 is therefore unknown when an integer is wanted, and known otherwise.
  return integer_only ? !integer(key).has_value() : !m->is_number();
}

std::string Answer::figure(std::string_view key, const FigureStyle &style) const {
  // Only an absent key takes `missing`, and that default is scaled and formatted like a real
  // value. A present null goes on to the readers below and comes out unknown.
  if (!has(key)) return figure_text(style.missing, style);
  if (style.integer) {
    const std::optional<std::int64_t> n = integer(key);
    // Written from the integer itself: a double would round the large ones.
    if (n && style.scale == 1.0 && style.decimals <= 0)
      return std::string(style.prefix) + std::to_string(*n) + std::string(style.suffix);
    // Scaled integers, and those shown with decimals, go through a double, which is exact only up
    // to 2^53 in size.
    return figure_text(n ? std::optional<double>(static_cast<double>(*n)) : std::nullopt, style);
  }
  return figure_text(number(key), style);
}

std::string figure_text(std::optional<double> value, const FigureStyle &style) {
  // `unknown` replaces the whole figure, prefix and suffix included; left empty, the dash stands
  // between them.
  if (!value && !style.unknown.empty()) return std::string(style.unknown);
  std::string out(style.prefix);
  if (!value) {
    out += kUnknownFigure;
  } else {
    // Scaling comes before rounding: 0.256 with scale 100, one decimal and suffix "%" is written
    // "25.6%".
    const double v = *value * style.scale;
    out += style.decimals < 0 ? fmt_shortest(v) : fmt_fixed(v, style.decimals);
  }
  out += style.suffix;
  return out;
}

namespace {

// Adds only the closing full-width bracket, so `after` must end with the opening one. For `what`
// "列表" and `key` "items", missing_part_text gives "企业端应答里没有列表（items）".
std::string part_text(std::string_view before, std::string_view what, std::string_view after, std::string_view key) {
  std::string text(before);
  text += what;
  text += after;
  text += key;
  text += "）";
  return text;
}

} // namespace

std::string missing_part_text(std::string_view what, std::string_view key) {
  return part_text("企业端应答里没有", what, "（", key);
}

std::string unreadable_part_text(std::string_view what, std::string_view key) {
  return part_text("企业端应答里的", what, "无法读取（", key);
}

} // namespace vestria
