#include "ent-app/main/app/text_limit.h"

namespace vestria {

void TextLimit::set_limit(int limit) {
  if (limit == limit_) return;
  limit_ = limit;
  emit limit_changed();
  emit changed();
}

QValidator::State TextLimit::validate(QString &input, int &) const {
  // Characters as the user counts them: a pair of surrogates is one.
  qsizetype count = 0;
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (!(input.at(i).isLowSurrogate() && i > 0 && input.at(i - 1).isHighSurrogate())) ++count;
  }
  if (count <= limit_) return Acceptable;
  emit const_cast<TextLimit *>(this)->refused();
  return Invalid;
}

} // namespace vestria
