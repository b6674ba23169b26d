// A signed-in window on one workspace page, over the sample platform: the fixture of the tests that look at
// what pages draw for the platform's answers.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"

namespace vestria::test {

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
