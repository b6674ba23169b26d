// Draws every screen, every workspace page and the cockpit in each skin with whichever renderer the
// environment names, into PNG files of a folder, and prints the renderer that drew them. Started by
// renderer_tests once per renderer, on an X server of its own.
//   renderer_draw DIR
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/catalog.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/lone_thread.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "tests/sample_platform/sample_platform.h"

Q_IMPORT_QML_PLUGIN(VestriaPlugin)

namespace vestria {
namespace {

// Until no picture of the window is still being decoded (a skin's backdrop decodes in the background).
bool pictures_loaded(QQuickWindow *window) { return test::wait_until_pictures_decoded(window->contentItem()); }

// Until the platform has been quiet for a few polls, no page load is pending, the pictures are decoded and the
// lists have made their rows.
bool settle(const sample::SamplePlatform &platform, test::RootWindow &root) {
  std::size_t seen = platform.requests().size();
  for (int quiet = 0; quiet < 3;) {
    QTest::qWait(100);
    const std::size_t now = platform.requests().size();
    quiet = now == seen ? quiet + 1 : 0;
    seen = now;
  }
  return test::wait_until([&root] { return !root.app().page_loading(); }, 60000) &&
         pictures_loaded(root.window()) && test::wait_until_laid_out(root.window(), 60000);
}

// Saves what the window shows once two frames in a row are the same (a backdrop picture still being uploaded
// or a layer still being redrawn on a loaded machine changes the frame after its state settled) as
// DIR/NAME.png; the failures it met (0 or more).
int save_frame(test::RootWindow &root, const QString &dir, const QString &name, bool settled) {
  int failures = 0;
  if (!settled) {
    std::fprintf(stderr, "%s did not settle\n", qPrintable(name));
    ++failures;
  }
  QImage frame = root.window()->grabWindow();
  for (int i = 0; i < 20; ++i) {
    test::wait_for_frame(root.window());
    QTest::qWait(50);
    QImage again = root.window()->grabWindow();
    const bool same = again == frame;
    frame = std::move(again);
    if (same) break;
  }
  if (!frame.save(dir + "/" + name + ".png")) ++failures;
  return failures;
}

void hold_still(App &app) {
  apply_start_values(app);
  app.set_motion_enabled(false);  // the backdrop and the splash hold still
}

// A window that had no other size than 2560 x 1440, where the workspace has its side panels: the first frames
// of the splash and the login screen, and the workspace's pages at their first layout (the cockpit in two skins,
// the result, the workflows and settings pages).
int draw_wide(const QString &dir, const sample::SamplePlatform &platform) {
  test::RootWindow root(QSize(2560, 1440), true, hold_still);
  if (root.window() == nullptr) return 1;
  App &app = root.app();
  int failures = 0;
  auto shot = [&](const QString &name, bool settled) { failures += save_frame(root, dir, name, settled); };
  shot(QStringLiteral("wide-splash"), pictures_loaded(root.window()) && test::wait_until_laid_out(root.window()));
  app.set_screen(ScreenId::Login);
  shot(QStringLiteral("wide-login"), pictures_loaded(root.window()) && test::wait_until_laid_out(root.window()));
  install_callbacks(app);
  app.set_logged_in(true);
  app.set_screen(ScreenId::Workspace);
  for (int skin : {0, 5}) {
    app.set_skin_index(skin);
    app.set_page_index(PageId::Cockpit);
    refresh_page(app, PageId::Cockpit);
    shot(QString("wide-cockpit-skin%1").arg(skin, 2, 10, QLatin1Char('0')), settle(platform, root));
  }
  app.set_skin_index(0);
  app.set_page_index(PageId::Agents);
  select_agent(app, 0);
  settle(platform, root);
  select_task_template(app, 0);
  settle(platform, root);
  for (int i = 0; i < 5; ++i) app.setProperty(QString("form_value_%1").arg(i).toUtf8(), "华东区域");
  run_task_clicked(app);
  shot(QStringLiteral("wide-agents-result"), settle(platform, root));
  app.set_agents_subpage(0);
  for (const int page : {static_cast<int>(PageId::Workflows), static_cast<int>(PageId::Settings)}) {
    app.set_page_index(page);
    refresh_page(app, page);
    shot(QString("wide-page%1").arg(page, 2, 10, QLatin1Char('0')), settle(platform, root));
  }
  return failures;
}

int draw(const QString &dir) {
  sample::SamplePlatform platform;
  if (platform.start() <= 0) return 2;
  test::use_state_client(platform.base_url(), platform.issue_token("member", ""));
  int failures = 0;
  {
    test::RootWindow root(QSize(1440, 900), true, hold_still);
    if (root.window() == nullptr) return 3;
    App &app = root.app();
    auto shot = [&](const QString &name, bool settled) { failures += save_frame(root, dir, name, settled); };
    shot(QStringLiteral("splash"), pictures_loaded(root.window()) && test::wait_until_laid_out(root.window()));

    app.set_screen(ScreenId::Login);
    shot(QStringLiteral("login"), pictures_loaded(root.window()) && test::wait_until_laid_out(root.window()));

    install_callbacks(app);
    app.set_logged_in(true);
    app.set_screen(ScreenId::Workspace);
    for (int page = 0; page < kPageCount; ++page) {
      app.set_page_index(page);
      refresh_page(app, page);
      shot(QString("page%1").arg(page, 2, 10, QLatin1Char('0')), settle(platform, root));
    }
    // The agents page's template list, run form and result.
    app.set_page_index(PageId::Agents);
    select_agent(app, 0);
    shot(QStringLiteral("agents-templates"), settle(platform, root));
    select_task_template(app, 0);
    shot(QStringLiteral("agents-form"), settle(platform, root));
    for (int i = 0; i < 5; ++i) app.setProperty(QString("form_value_%1").arg(i).toUtf8(), "华东区域");
    run_task_clicked(app);
    shot(QStringLiteral("agents-result"), settle(platform, root));
    // The backdrop of each skin shows around the cockpit (the login screen covers it).
    app.set_agents_subpage(0);
    app.set_page_index(PageId::Cockpit);
    for (int skin = 0; skin < static_cast<int>(kSkins.size()); ++skin) {
      app.set_skin_index(skin);
      shot(QString("cockpit-skin%1").arg(skin, 2, 10, QLatin1Char('0')), settle(platform, root));
    }

    const auto api = root.window()->rendererInterface()->graphicsApi();
    std::printf("renderer=%s\n", api == QSGRendererInterface::Software ? "software"
                                 : api == QSGRendererInterface::OpenGL ? "opengl"
                                                                       : "other");
  }
  failures += draw_wide(dir, platform);
  return failures == 0 ? 0 : 1;
}

} // namespace
} // namespace vestria

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  vestria::test::isolate_home();
  int status = 0;
  {
    QGuiApplication app(argc, argv);
    vestria::apply_window_font();
    vestria::init_ui_dispatch();
    status = vestria::draw(QString::fromLocal8Bit(argv[1]));
  }
  std::fflush(stdout);
  return vestria::test::end_test_program(status);
}
