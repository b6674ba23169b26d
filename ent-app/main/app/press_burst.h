// Presses of one click burst that would land on a view the burst itself brought (QML: PressBurst.watch(window)
// once, PressBurst.view_shown() from each slot that shows a view a press can bring). A double click on an agent
// card opens its templates with the first press; the second press would then choose a template the user never
// saw. A press continues a burst while it comes within the double-click interval of the one before, by the
// events' own time stamps; once a view was shown during the burst, the rest of the burst goes to nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace vestria {

class PressBurst : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit PressBurst(QObject *parent = nullptr) : QObject(parent) {}

  // Follows the presses of `window` (one window; a later call replaces it).
  Q_INVOKABLE void watch(QQuickWindow *window);
  // A view came into the window: the presses left of the running burst are dropped.
  Q_INVOKABLE void view_shown() { view_in_burst_ = true; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<QQuickWindow> window_;
  bool pressed_before_ = false;
  quint64 last_press_ = 0;
  bool view_in_burst_ = false;
  // The press now held down was dropped: so are its release and double click.
  bool dropping_ = false;
};

} // namespace vestria
