/*
 * Swallows the rest of a quick run of mouse presses once view_in_burst_ is set during it.
 */
#include "ent-app/main/app/press_burst.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

namespace vestria {

void PressBurst::watch(QQuickWindow *window) {
  if (window_ == window) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

bool PressBurst::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const quint64 at = static_cast<QMouseEvent *>(event)->timestamp();
      const auto interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
      // Measured from the previous press, dropped or not: with an interval of 400, presses at
      // 1000, 1300 and 1650 form one run. The order check keeps the unsigned subtraction from
      // wrapping.
      const bool continues = pressed_before_ && at >= last_press_ && at - last_press_ <= interval;
      pressed_before_ = true;
      last_press_ = at;
      if (!continues) view_in_burst_ = false;
      dropping_ = continues && view_in_burst_;
      return dropping_;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
      // Follows the verdict on the latest press, so a dropped press has no stray release.
      return dropping_;
    default:
      return QObject::eventFilter(watched, event);
  }
}

} // namespace vestria
