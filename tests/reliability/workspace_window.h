// A signed-in window on one workspace page, over the sample platform: the fixture of the tests that look at
// what pages draw for the platform's answers.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <memory>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"

namespace vestria::test {

// Every non-empty text `window` draws now (visible, not transparent).
inline QStringList drawn_texts(QQuickWindow *window) {
  QCoreApplication::processEvents();
  QList<QQuickItem *> items;
  collect_items(window->contentItem(), items);
  QStringList texts;
  for (QQuickItem *i : items) {
    if (!i->isVisible() || i->opacity() <= 0) continue;
    const QVariant t = i->property("text");
    if (t.typeId() == QMetaType::QString && !t.toString().isEmpty()) texts.append(t.toString());
  }
  return texts;
}

// `text` holds a character the reader takes out of every platform text: a control (a line feed aside), a
// direction mark or control, a line or paragraph separator.
inline bool holds_invisible_control(const QString &text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\n') continue;
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return true;
    if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C ||
        u == 0x2028 || u == 0x2029)
      return true;
  }
  return false;
}

class WorkspaceWindowTest : public PlatformTest {
 protected:
  void TearDown() override { root_.reset(); }

  // A new window showing `page` in the workspace of a signed-in member.
  App &open_window(int page) {
    root_.reset();
    root_ = std::make_unique<RootWindow>(QSize(1440, 900), true, [page](App &app) {
      apply_start_values(app);
      app.set_logged_in(true);
      app.set_tenant_label("岚序示范科技有限公司");
      app.set_role_label("成员");
      app.set_guide_visible(false);
      app.set_page_index(page);
      app.set_screen(ScreenId::Workspace);
    });
    EXPECT_NE(root_->window(), nullptr);
    return root_->app();
  }

  std::unique_ptr<RootWindow> root_;
};

} // namespace vestria::test
