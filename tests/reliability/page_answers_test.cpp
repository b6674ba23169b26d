// Every page of the page table against answers that do not say what the page shows, in the real window: an
// answer without the page's own list, figures of another type or as texts, texts holding direction and control
// characters, and a first answer held back. What is drawn must never claim what the platform did not say: no 0
// and no "no records" sentence the page's plain answer does not show too, no direction or control character,
// and the failure or the loading text where the platform gave no answer to show. A page added to the table is
// covered here with no new case.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <string>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "tests/reliability/workspace_window.h"

namespace vestria {
namespace {

// Failure: the page says what is missing. Changed: the same, unless the reshape changed nothing the page
// reads (an answer without lists keeps its shape when its lists become objects).
enum class Expect { Failure, FailureIfChanged, Data, Loading };

struct Shape {
  const char *name;
  int status = 0;               // with a body: every route answers it
  std::string body;
  std::string reshape;          // the route's own answer, reshaped (sample_platform.h)
  int delay_ms = 0;
  Expect expect = Expect::Data;
};

const std::vector<Shape> &shapes() {
  static const std::vector<Shape> s = {
      {"empty_object", 200, "{}", {}, 0, Expect::Failure},
      {"top_level_array", 200, R"([{"id":"x","name":"虚构","count":3}])", {}, 0, Expect::Failure},
      {"lists_as_objects", 0, {}, "lists_as_objects", 0, Expect::FailureIfChanged},
      {"wrong_types", 0, {}, "wrong_types", 0, Expect::Data},
      {"numbers_as_strings", 0, {}, "numbers_as_strings", 0, Expect::Data},
      {"bidi_texts", 0, {}, "bidi_texts", 0, Expect::Data},
      {"held_back", 0, {}, {}, 6000, Expect::Loading},
  };
  return s;
}

// A 0 standing alone as a figure ("0", "0 段", "¥0.0000", "0/0"), not a digit of another number.
const QRegularExpression kZero(QStringLiteral(R"((?<![\d.])0(?:\.0+)?(?![\d.]))"));

bool holds_invisible_control(const QString &text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\n') continue;
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return true;
    if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C)
      return true;
  }
  return false;
}

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class PageAnswers : public test::WorkspaceWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  // A new session on `page`: nothing of the last one's answers stands.
  void new_session(App &app, int page) {
    app.logout();
    {
      auto state = app_state_lock();
      ++state->session_number;
    }
    // Logging out gave the token back: the new session signs in again.
    test::use_state_client(platform_->base_url(), platform_->issue_token("member", ""));
    app.set_logged_in(true);
    app.set_page_index(page);
    app.set_screen(ScreenId::Workspace);
  }

  // Reloads `page`; with `to_end`, waits until the load has shown its outcome. Then waits until the window has
  // drawn what the load left.
  bool load(App &app, int page, bool to_end) {
    // Shared: a load held back past this call still reports to it later.
    const auto shown = std::make_shared<bool>(false);
    when_page_shown(page, [shown] { *shown = true; });
    app.reload_page(page);
    if (to_end && !test::wait_until([shown] { return *shown; }, 60000)) return false;
    return test::wait_until_laid_out(root_->window());
  }

  // Every non-empty text the window draws now.
  QStringList drawn() {
    QCoreApplication::processEvents();
    QList<QQuickItem *> items;
    test::collect_items(root_->window()->contentItem(), items);
    QStringList texts;
    for (QQuickItem *i : items) {
      if (!i->isVisible() || i->opacity() <= 0) continue;
      const QVariant t = i->property("text");
      if (t.typeId() == QMetaType::QString && !t.toString().isEmpty()) texts.append(t.toString());
    }
    return texts;
  }

};

TEST_P(PageAnswers, NothingShownThatThePlatformDidNotSay) {
  const int page = GetParam();
  const Page &row = page_for(page);
  App &app = open_window(page);
  ASSERT_TRUE(row.loader) << "every page of the table loads";
  // The plain answer, in a session begun as every case's is.
  new_session(app, page);
  ASSERT_TRUE(load(app, page, true));
  const QStringList plain = drawn();
  const QSet<QString> plain_set(plain.begin(), plain.end());
  const QString empty_text = text_of(row.empty_text);
  const QString loading = text_of(row.loading_text).trimmed();

  for (const Shape &shape : shapes()) {
    SCOPED_TRACE(shape.name);
    platform_->reset();
    sample::Fault f;
    f.path = "*";
    f.status = shape.status;
    if (!shape.body.empty()) f.body = shape.body;
    f.reshape = shape.reshape;
    f.delay_ms = shape.delay_ms;
    platform_->set_fault(f);
    new_session(app, page);
    ASSERT_TRUE(load(app, page, shape.expect != Expect::Loading));
    const QStringList shown = drawn();
    test::save_shot(root_->window(), QString("answers-%1-%2").arg(QString::fromUtf8(row.title)).arg(shape.name));

    for (const QString &t : shown) {
      EXPECT_FALSE(holds_invisible_control(t)) << t.toStdString();
      // A zero the plain answer draws too is the platform's (a chip of a status no row has).
      if (!plain_set.contains(t)) EXPECT_FALSE(kZero.match(t).hasMatch()) << "a 0 nobody said: " << t.toStdString();
      if (!empty_text.isEmpty() && t.startsWith(empty_text) && (shape.expect != Expect::Data || !plain_set.contains(t)))
        ADD_FAILURE() << "the no-records sentence stands for an answer not given: " << t.toStdString();
    }
    const auto says = [&shown](const QString &part) {
      for (const QString &t : shown) {
        if (t.contains(part)) return true;
      }
      return false;
    };
    if (shape.expect == Expect::Failure || (shape.expect == Expect::FailureIfChanged && shown != plain))
      EXPECT_TRUE(says("企业端应答里没有")) << shown.join(" | ").toStdString();
    if (shape.expect == Expect::Loading) EXPECT_TRUE(says(loading)) << shown.join(" | ").toStdString();
  }
}

std::vector<int> pages_with_loaders() {
  std::vector<int> pages;
  for (const Page &p : page_table()) pages.push_back(p.index);
  return pages;
}

INSTANTIATE_TEST_SUITE_P(Table, PageAnswers, ::testing::ValuesIn(pages_with_loaders()),
                         [](const ::testing::TestParamInfo<int> &info) { return "page" + std::to_string(info.param); });

} // namespace
} // namespace vestria
