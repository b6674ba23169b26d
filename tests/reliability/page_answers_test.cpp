// Every page of the page table against answers that do not say what the page shows, in the real window: an
// answer without the page's own list, figures of another type or as texts, integers sent with a fraction, lists
// whose every member is unreadable, texts holding direction and control characters, and a first answer held
// back; each as the session's first load and as a reload after a good one. What is drawn must never claim what
// the platform did not say: no 0 and no "no records" sentence the page's plain answer does not show too, no
// direction or control character, no "已上线" for a member that was never read, and the failure or the loading
// text where the platform gave no answer to show. Each part of a page (pages.h) draws its own box whenever it
// has no rows: never blank, never another part's sentence, and after a failed reload nothing of the earlier
// answer. A page or part added to the table is covered here with no new case.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/row_list.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "tests/reliability/workspace_window.h"

namespace vestria {
namespace {

// Failure: the page says what is missing. Changed: the same, unless the reshape changed nothing the page
// reads (an answer without lists keeps its shape when its lists become objects). Same: the page draws what
// the plain answer draws. NoRecords: no list has a row.
enum class Expect { Failure, FailureIfChanged, Data, Same, NoRecords, Loading };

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
      {"integers_as_floats", 0, {}, "integers_as_floats", 0, Expect::Same},
      {"unreadable_members", 0, {}, "unreadable_members", 0, Expect::NoRecords},
      {"bidi_texts", 0, {}, "bidi_texts", 0, Expect::Data},
      {"held_back", 0, {}, {}, 6000, Expect::Loading},
  };
  return s;
}

// A 0 standing alone as a figure ("0", "0 段", "¥0.0000", "0/0"), not a digit of another number.
const QRegularExpression kZero(QStringLiteral(R"((?<![\d.])0(?:\.0+)?(?![\d.]))"));

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The box each part draws in place of its rows (an EmptyState, or the slot that makes one) and the list whose
// rows it stands for, by rows property. A part whose rows the page never draws has no list.
struct PartBox {
  QString box;
  QString list;
};
const std::map<std::string_view, PartBox> &part_boxes() {
  static const std::map<std::string_view, PartBox> boxes = {
      {"duty_agents", {"dutyFailure", "dutyList"}},
      {"recent_runs", {"runsEmptySlot", "runsList"}},
      {"agents", {"agentsEmptySlot", "agentList"}},
      {"workflow_rows", {"flowListEmpty", "flowList"}},
      {"pending_approvals", {"approvalEmptySlot", "approvalList"}},
      {"kb_docs", {"kbDocEmpty", "kbDocList"}},
      {"kb_hits", {"kbHitsEmpty", "kbHitList"}},
      {"kb_health_scans", {"kbHealthEmptySlot", "kbHealthList"}},
      {"perf_ranking", {"rankingEmpty", "rankingList"}},
      {"decision_entries", {"decisionsEmptySlot", "decisionsList"}},
      {"decision_pending_approvals", {"decisionApprovalsEmpty", {}}},
      {"solution_entries", {"solutionsEmpty", "solutionList"}},
      {"solution_categories", {"chipsEmpty", "chipRow"}},
      {"member_entries", {"memberListEmpty", "memberList"}},
      {"org_stats", {"orgStatsEmpty", "orgList"}},
  };
  return boxes;
}

// The loads a part's answer can come from besides a reload: a part that only some loads ask for (asked_while)
// is reached through the request that asks for it.
const std::map<std::string_view, std::function<void(App &)>> &asking_loads() {
  static const std::map<std::string_view, std::function<void(App &)>> loads = {
      {"kb_hits", [](App &app) { app.search_kb(QStringLiteral("差旅报销")); }},
  };
  return loads;
}

// Every part's no-records sentence, of every page.
QSet<QString> empty_sentences() {
  QSet<QString> all;
  for (const Page &p : page_table()) {
    for (const PagePart &part : p.parts) all.insert(text_of(part.empty_text));
  }
  return all;
}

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

  // Loads `page` (a reload, or `ask` when set); with `to_end`, waits until the load has shown its outcome. Then
  // waits until the window has drawn what the load left.
  bool load(App &app, int page, bool to_end, const std::function<void(App &)> &ask = {}) {
    // Shared: a load held back past this call still reports to it later.
    const auto shown = std::make_shared<bool>(false);
    when_page_shown(page, [shown] { *shown = true; });
    if (ask) ask(app);
    else app.reload_page(page);
    if (to_end && !test::wait_until([shown] { return *shown; }, 60000)) return false;
    return test::wait_until_laid_out(root_->window());
  }

  // The part's box while it is shown, else null.
  QQuickItem *shown_box(const PagePart &part) {
    const auto name = part_boxes().find(part.rows_property);
    if (name == part_boxes().end()) {
      ADD_FAILURE() << "no box known for the part of " << part.rows_property;
      return nullptr;
    }
    QQuickItem *box = test::find_item(root_->window()->contentItem(), name->second.box);
    if (box != nullptr && box->property("item").isValid()) box = box->property("item").value<QQuickItem *>();
    return box != nullptr && box->isVisible() ? box : nullptr;
  }

  // The text the part's box draws, or nullopt while the box is not shown.
  std::optional<QString> box_text(const PagePart &part) {
    QQuickItem *box = shown_box(part);
    if (box == nullptr) return std::nullopt;
    QQuickItem *label = test::find_item(box, QStringLiteral("emptyStateText"));
    if (label == nullptr || !label->isVisible() || label->property("paintedWidth").toDouble() <= 0) return QString();
    return label->property("text").toString();
  }

  // The box stands where the part's rows begin: at the top of its list, or just above the list it pushes down;
  // never under an empty list.
  void expect_box_in_rows_place(const PagePart &part) {
    QQuickItem *box = shown_box(part);
    const QString list_name = part_boxes().at(part.rows_property).list;
    if (box == nullptr || list_name.isEmpty()) return;
    QQuickItem *list = test::find_item(root_->window()->contentItem(), list_name);
    ASSERT_NE(list, nullptr) << list_name.toStdString();
    const qreal box_top = box->mapToScene(QPointF(0, 0)).y();
    const qreal list_top = list->mapToScene(QPointF(0, 0)).y();
    EXPECT_LE(box_top, list_top + 1) << "the box stands below the top of " << list_name.toStdString();
    EXPECT_GE(box_top, list_top - box->height() - 13) << "the box stands apart above " << list_name.toStdString();
  }

  // What every part of `page` draws, by the rule of pages.h, for an answer of `shape`; `after_good`: the load
  // is a reload after a good one.
  void expect_parts(App &app, const Page &row, const Shape &shape, bool after_good, bool asked) {
    const QSet<QString> sentences = empty_sentences();
    const QString loading = text_of(row.loading_text);
    for (const PagePart &part : row.parts) {
      SCOPED_TRACE(std::string(part.rows_property));
      const int state = app.property(std::string(part.state_property).c_str()).toInt();
      const auto *rows = app.property(std::string(part.rows_property).c_str()).value<RowList *>();
      const int count = rows != nullptr ? rows->length() : 0;
      EXPECT_EQ(count > 0, state == PartState::Rows) << "state " << state << " with " << count << " rows";
      const std::optional<QString> drawn = box_text(part);
      if (!part.asked_while.empty()) EXPECT_EQ(state == PartState::Unasked, !asked) << "state " << state;
      // Members none of whose fields could be read are no rows.
      if (shape.expect == Expect::NoRecords) EXPECT_NE(state, PartState::Rows);
      if (state == PartState::Rows || state == PartState::Unasked) {
        EXPECT_FALSE(drawn) << "a box over rows or for a part not asked for: " << drawn->toStdString();
        continue;
      }
      ASSERT_TRUE(drawn) << "a part without rows draws no box";
      expect_box_in_rows_place(part);
      EXPECT_FALSE(drawn->isEmpty()) << "a blank box";
      EXPECT_EQ(*drawn, app.property(std::string(part.text_property).c_str()).toString());
      const QString own = text_of(part.empty_text);
      if (sentences.contains(*drawn)) EXPECT_EQ(*drawn, own) << "another part's sentence";
      switch (state) {
        case PartState::Empty: EXPECT_EQ(*drawn, own); break;
        case PartState::Loading: EXPECT_EQ(*drawn, loading); break;
        case PartState::Failed: EXPECT_NE(*drawn, own); EXPECT_NE(*drawn, loading); break;
        default: ADD_FAILURE() << "no such state " << state;
      }
      if (shape.expect == Expect::Failure) EXPECT_EQ(state, PartState::Failed) << drawn->toStdString();
      if (shape.expect == Expect::Loading && !after_good) EXPECT_EQ(state, PartState::Loading);
    }
  }

  QStringList drawn() { return test::drawn_texts(root_->window()); }

  // Every shape against `page`, loaded by `ask` (a reload when empty); `way` names the load in the shots.
  void check_shapes(App &app, int page, const Page &row, const std::string &way, const std::function<void(App &)> &ask) {
    // The plain answer, in a session begun as every case's is.
    new_session(app, page);
    ASSERT_TRUE(load(app, page, true, ask));
    const QStringList plain = drawn();
    const QSet<QString> plain_set(plain.begin(), plain.end());
    QSet<QString> empty_texts;
    for (const PagePart &part : row.parts) empty_texts.insert(text_of(part.empty_text));
    const QString loading = text_of(row.loading_text).trimmed();

    for (const Shape &shape : shapes()) {
      for (const bool after_good : {false, true}) {
        SCOPED_TRACE(std::string(shape.name) + (after_good ? ", a reload after a good load" : ", the first load"));
        // A held-back reload after a good one shows that answer until it ends: nothing to check but the first.
        if (after_good && shape.expect == Expect::Loading) continue;
        platform_->reset();
        new_session(app, page);
        if (after_good) ASSERT_TRUE(load(app, page, true, ask));
        sample::Fault f;
        f.path = "*";
        f.status = shape.status;
        if (!shape.body.empty()) f.body = shape.body;
        f.reshape = shape.reshape;
        f.delay_ms = shape.delay_ms;
        platform_->set_fault(f);
        ASSERT_TRUE(load(app, page, shape.expect != Expect::Loading, ask));
        const QStringList shown = drawn();
        test::save_shot(root_->window(), QString("answers-%1-%2%3%4")
                                             .arg(QString::fromUtf8(row.title))
                                             .arg(shape.name)
                                             .arg(after_good ? "-reload" : "")
                                             .arg(QString::fromStdString(way)));

        for (const QString &t : shown) {
          EXPECT_FALSE(test::holds_invisible_control(t)) << t.toStdString();
          // A zero the plain answer draws too is the platform's (a chip of a status no row has).
          if (!plain_set.contains(t)) EXPECT_FALSE(kZero.match(t).hasMatch()) << "a 0 nobody said: " << t.toStdString();
          for (const QString &empty_text : empty_texts) {
            if (t.startsWith(empty_text) && (shape.expect != Expect::Data || !plain_set.contains(t)) &&
                shape.expect != Expect::Same && shape.expect != Expect::NoRecords)
              ADD_FAILURE() << "the no-records sentence stands for an answer not given: " << t.toStdString();
          }
          // A status chip of a member that was never read.
          if (shape.expect == Expect::NoRecords) EXPECT_NE(t, "已上线") << "a status nobody said";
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
        if (shape.expect == Expect::Same) {
          const QSet<QString> shown_set(shown.begin(), shown.end());
          for (const QString &t : shown_set) EXPECT_TRUE(plain_set.contains(t)) << "not in the plain answer: " << t.toStdString();
          for (const QString &t : plain_set) EXPECT_TRUE(shown_set.contains(t)) << "missing: " << t.toStdString();
        }
        expect_parts(app, row, shape, after_good, static_cast<bool>(ask));
      }
    }
  }

};

TEST_P(PageAnswers, NothingShownThatThePlatformDidNotSay) {
  const int page = GetParam();
  const Page &row = page_for(page);
  App &app = open_window(page);
  ASSERT_TRUE(row.loader) << "every page of the table loads";
  // A reload, and each load that asks for a part a reload does not.
  std::vector<std::pair<std::string, std::function<void(App &)>>> ways = {{"", {}}};
  for (const PagePart &part : row.parts) {
    if (part.asked_while.empty()) continue;
    const auto ask = asking_loads().find(part.rows_property);
    ASSERT_NE(ask, asking_loads().end()) << "no load known that asks for " << part.rows_property;
    ways.emplace_back("-" + std::string(part.rows_property), ask->second);
  }
  for (const auto &[way, ask] : ways) {
    SCOPED_TRACE(way.empty() ? std::string("a reload") : "the load that asks for " + way.substr(1));
    check_shapes(app, page, row, way, ask);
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
