// The real root component over a fresh App, showing the login screen, with recording handlers on the four
// login callbacks (the login logic itself is tested elsewhere).
#pragma once

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "ent-app/main/app/pages.h"

namespace vestria::test {

struct LoginCalls {
  std::vector<QString> code_logins;                       // login_with_email (access-code submit)
  std::vector<std::pair<QString, QString>> email_logins;  // login_with_code (e-mail form)
  int demo_logins = 0;
  int toggles = 0;
  std::vector<int> nav_codes;
  int total() const { return int(code_logins.size() + email_logins.size()) + demo_logins + toggles; }
};

class LoginRoot {
 public:
  // start_values: the program's own start-up values (prefilled demo code); false leaves App at its initial values.
  // real_handlers: the program's own handlers (install_callbacks) in place of the recording ones.
  explicit LoginRoot(bool start_values = true, QSize size = QSize(1440, 900), bool real_handlers = false)
      : root_(size, true,
              [=, this](App &app) {
                if (start_values) apply_start_values(app);
                if (real_handlers)
                  install_callbacks(app);
                else
                  install_recorders(app);
              }),
        app_(root_.app()),
        window_(root_.window()) {
    app_.set_screen(ScreenId::Login);
    settle();
  }

  void install_recorders(App &app) {
    app.on_login_with_email([this](const QString &code) { calls.code_logins.push_back(code); });
    app.on_login_with_code([this](const QString &e, const QString &p) { calls.email_logins.emplace_back(e, p); });
    app.on_login_demo([this] { ++calls.demo_logins; });
    // What the application core's handler does with the panel flag and the hints.
    app.on_toggle_email_login([this] {
      ++calls.toggles;
      app_.set_email_login_visible(!app_.email_login_visible());
      app_.set_login_error_field(0);
      app_.set_login_message(QString());
    });
    app.on_nav_select([this](int code) { calls.nav_codes.push_back(code); });
  }

  App &app() { return app_; }
  QQuickWindow *window() { return window_; }
  QQuickItem *screen() { return item("loginScreen"); }

  // Lets bindings, loaders and deferred deletions finish.
  void settle(int ms = 0) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (ms > 0) QTest::qWait(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Positioners place their children at the next polish; do it now so geometry can be read. Inner columns
    // first, since an outer column reads their heights.
    if (window_ != nullptr) {
      for (int pass = 0; pass < 3; ++pass) {
        // Through the item tree: a slot's item is not a QObject child of the window.
        QList<QQuickItem *> items;
        collect_items(window_->contentItem(), items);
        for (auto it = items.rbegin(); it != items.rend(); ++it) (*it)->ensurePolished();
      }
    }
  }

  QQuickItem *item(const char *name) { return root_.find(name); }
  // The item a conditional part's loader holds, or nullptr while the part does not exist.
  QQuickItem *part(const char *loader) {
    QQuickItem *l = item(loader);
    return l == nullptr ? nullptr : l->property("item").value<QQuickItem *>();
  }
  QString text(const char *name) { QQuickItem *i = item(name); return i ? i->property("text").toString() : QString("<none>"); }

  QPointF scene_pos(QQuickItem *i) { return i->mapToScene(QPointF(0, 0)); }
  QPointF pos_in(QQuickItem *i, QQuickItem *ancestor) { return ancestor->mapFromItem(i, QPointF(0, 0)); }

  void click(QQuickItem *i) {
    test::click(i);
    settle();
  }
  void click(const char *name) { click(item(name)); }
  // Clicks into an input and replaces its whole text by typing.
  void type_into(const char *input, const QString &typed) {
    click(input);
    QTest::keyClick(window_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window_, Qt::Key_Backspace);
    type(typed);
  }
  // Types text into the focused input, one key press per character.
  void type(const QString &typed) {
    for (QChar c : typed) {
      if (c.unicode() < 128)
        QTest::keyClick(window_, char(c.unicode()));
      else
        QTest::sendKeyEvent(QTest::Click, window_, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    settle();
  }
  void key(Qt::Key k) {
    QTest::keyClick(window_, k);
    settle();
  }

  LoginCalls calls;

 private:
  RootWindow root_;
  App &app_;
  QQuickWindow *window_ = nullptr;
};

} // namespace vestria::test
