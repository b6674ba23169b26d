// The agents page's sub-pages against the platform's odd texts, in the real window: the template list, the run
// form and the result are drawn from answers of their own loaders, which the page table does not drive. Every
// text they draw has come through the reader: no control, direction or separator character stands in it.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <string>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "tests/reliability/workspace_window.h"

namespace vestria {
namespace {

class SubpageAnswers : public test::WorkspaceWindowTest {};

TEST_F(SubpageAnswers, TemplatesRunFormAndResultDrawCleanedTexts) {
  struct Step {
    const char *name;
    std::function<void(App &)> go;
    int subpage;
  };
  const std::vector<Step> steps = {
      {"agents", [](App &a) { a.refresh_current_page(PageId::Agents); }, AgentsSubpage::List},
      {"templates", [](App &a) { a.select_agent(0); }, AgentsSubpage::Templates},
      {"run_form", [](App &a) { a.select_task_template(0); }, AgentsSubpage::RunForm},
      {"result",
       [](App &a) {
         // Every field filled: the required ones too, whichever template came first.
         a.set_form_value_0("岚序示范零售");
         a.set_form_value_1("智能终端 × 20");
         a.set_form_value_2("9 折");
         a.set_form_value_3("15");
         a.set_form_value_4("王静");
         a.run_task_clicked({}, {}, {}, {}, {});
       },
       AgentsSubpage::Result},
  };
  struct Shape {
    const char *name;
    bool odd_texts;
    const char *reshape;
  };
  for (const Shape shape : {Shape{"odd_texts", true, ""}, Shape{"bidi_texts", false, "bidi_texts"}}) {
    SCOPED_TRACE(shape.name);
    App &app = open_window(PageId::Agents);
    platform_->reset();
    sample::Fault f;
    f.path = "*";
    f.odd_texts = shape.odd_texts;
    f.reshape = shape.reshape;
    platform_->set_fault(f);
    for (const Step &step : steps) {
      SCOPED_TRACE(step.name);
      step.go(app);
      ASSERT_TRUE(test::wait_until([&] {
        return app.agents_subpage() == step.subpage && !app.task_running() &&
               (step.subpage != AgentsSubpage::List || !app.agents().isEmpty());
      })) << "subpage " << app.agents_subpage() << " " << app.run_status().toStdString();
      ASSERT_TRUE(test::wait_until_laid_out(root_->window()));
      const QStringList shown = test::drawn_texts(root_->window());
      test::save_shot(root_->window(), QString("subpage-%1-%2").arg(shape.name, step.name));
      ASSERT_FALSE(shown.isEmpty());
      for (const QString &t : shown) EXPECT_FALSE(test::holds_invisible_control(t)) << t.toStdString();
    }
  }
}

} // namespace
} // namespace vestria
