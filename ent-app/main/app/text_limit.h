// The length check of the window's text inputs (QML: validator: TextLimit { limit: N }).
#pragma once

#include <QObject>
#include <QValidator>
#include <QtQml/qqmlregistration.h>

namespace vestria {

// Takes a text of at most `limit` characters (code points) and refuses a longer one whole, so an edit that
// would make the text longer leaves it as it was; each refusal is signalled.
class TextLimit : public QValidator {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int limit READ limit WRITE set_limit NOTIFY limit_changed)

 public:
  explicit TextLimit(QObject *parent = nullptr) : QValidator(parent) {}

  int limit() const { return limit_; }
  void set_limit(int limit);
  State validate(QString &input, int &pos) const override;

 signals:
  void limit_changed();
  void refused();

 private:
  int limit_ = 0;
};

} // namespace vestria
