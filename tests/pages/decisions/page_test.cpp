// The decision-ledger page in QML: counters, empty state condition, rows and status colours.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>

#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

constexpr const char *kPage = R"(import Vestria
DecisionsPage {
  decision_entries: []; decision_pending_approvals: []; decisions_status: ""
  decisions_total: "0"; decisions_pending: "0"; decisions_reviewed: "0"; decisions_overdue: "0"
  decisions_empty_text: "还没有决策记录：可在结果页「发起工作流审批 → 审批通过」后在网页端转决策；本版如实展示空态。"
  decisions_state: decision_entries.length > 0 ? PartState.Rows : PartState.Empty
  decision_approvals_state: decision_pending_approvals.length > 0 ? PartState.Rows : PartState.Empty
  decision_approvals_text: "当前没有待审批事项"
})";

QVariantMap entry(const QString &title, const QString &status, const QString &reason = "R", const QString &time = "03-14T09:30") {
  return {{"reason", reason}, {"status", status}, {"time", time}, {"title", title}};
}

QList<QQuickItem *> all_named(QQuickItem *root, const QString &name) {
  QList<QQuickItem *> items{root}, out;
  test::collect_items(root, items);
  for (QQuickItem *i : items)
    if (i->objectName() == name) out.append(i);
  return out;
}

// The ledger and the pending approvals each have their own box: pending approvals never leave the ledger blank.
TEST(DecisionsPageTest, EachPartSaysItsOwnEmptiness) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1200, 700));
  ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
  const auto says = [&page](const char *box) {
    QQuickItem *item = page.find(box);
    return item != nullptr && item->isVisible() ? test::find_item(item, "emptyStateText")->property("text").toString()
                                                : QString();
  };
  EXPECT_EQ(says("decisionsEmpty"), "还没有决策记录：可在结果页「发起工作流审批 → 审批通过」后在网页端转决策；本版如实展示空态。");
  EXPECT_EQ(says("decisionApprovalsEmpty"), "当前没有待审批事项");

  page.set("decision_pending_approvals", QVariantList{QVariantMap{}});
  QCoreApplication::processEvents();
  EXPECT_EQ(says("decisionsEmpty"), "还没有决策记录：可在结果页「发起工作流审批 → 审批通过」后在网页端转决策；本版如实展示空态。");
  EXPECT_EQ(says("decisionApprovalsEmpty"), "");
  EXPECT_EQ(page.find("decisionTitle"), nullptr);
}

TEST(DecisionsPageTest, CountersRowsAndStatusColours) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1200, 700));
  ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
  page.set("decisions_total", "12");
  page.set("decisions_pending", "3");
  page.set("decisions_status", "决策留痕可追溯 · 接口 /api/ent/decisions、/api/ent/decisions/pending-approvals");
  page.set("decision_entries", QVariantList{entry("<b>续签</b>", "待决策"), entry("终止", "待决策 "), entry("", "", "", "")});
  QCoreApplication::processEvents();

  EXPECT_EQ(page.find("decisionsEmpty"), nullptr);
  EXPECT_EQ(test::find_item(page.find("decisionsTotalTile"), "statTileValue")->property("text").toString(), "12");
  EXPECT_EQ(test::find_item(page.find("decisionsPendingTile"), "statTileAccent")->property("color").value<QColor>(),
            QColor("#962620"));
  EXPECT_EQ(test::find_item(page.find("decisionsOverdueTile"), "statTileAccent")->property("color").value<QColor>(),
            QColor("#D9A85C"));

  // Equal shares of the spare width on top of each tile's own preferred width.
  page.grab();  // lets the layouts settle
  QQuickItem *total = page.find("decisionsTotalTile");
  QQuickItem *pending = page.find("decisionsPendingTile");
  EXPECT_NEAR(total->width() - pending->width(), total->implicitWidth() - pending->implicitWidth(), 1.0);
  EXPECT_NEAR(page.find("decisionsOverdueTile")->x() + page.find("decisionsOverdueTile")->width(), 1200, 2.0);

  const auto statuses = all_named(page.item(), "decisionStatus");
  const auto metas = all_named(page.item(), "decisionMeta");
  const auto titles = all_named(page.item(), "decisionTitle");
  ASSERT_EQ(statuses.size(), 3);
  QMap<QString, QColor> colour;
  for (QQuickItem *s : statuses) colour[s->property("text").toString()] = s->property("color").value<QColor>();
  EXPECT_EQ(colour["待决策"], QColor(217, 168, 92));
  EXPECT_EQ(colour["待决策 "], QColor(148, 140, 127));
  EXPECT_EQ(colour[""], QColor(148, 140, 127));
  QStringList meta_texts, title_texts;
  for (QQuickItem *m : metas) meta_texts << m->property("text").toString();
  for (QQuickItem *t : titles) title_texts << t->property("text").toString();
  EXPECT_TRUE(meta_texts.contains(" · "));
  EXPECT_TRUE(meta_texts.contains("R · 03-14T09:30"));
  EXPECT_TRUE(title_texts.contains("<b>续签</b>"));
  for (QQuickItem *t : titles) EXPECT_EQ(t->property("textFormat").toInt(), 0);

  test::save_shot(page.window(), "decisions", 50);
}

// Each cell of a row gets its preferred width plus half the spare width; short of room the status stays whole up
// to half the row, a longer one ends in "…", and the texts give way to "…", never under the status.
TEST(DecisionsPageTest, RowsShareSpareWidthInHalvesAndKeepTheStatusClear) {
  const QString long_title = QString("华东区域供应商年度框架合同续签与付款周期调整").repeated(8);
  const QString long_status = QString("待法务、财务与区域负责人三方会签后复核");
  const QVariantList entries{entry("续签", "待决策"), entry("终止华东区域物流外包合同", "已复盘", "成本超标"),
                             entry(long_title, "待决策"), entry("调价", long_status, long_title),
                             entry(long_title, long_title, long_title)};
  // The page in the narrowest window and in a 2560 x 1440 one.
  for (const QSize size : {QSize(750, 640), QSize(2286, 1362)}) {
    SCOPED_TRACE(size.width());
    test::QmlItem page(QString::fromUtf8(kPage), true, size);
    ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
    page.set("decision_entries", entries);
    page.grab();
    const auto statuses = all_named(page.item(), "decisionStatus");
    ASSERT_EQ(statuses.size(), 5);
    for (QQuickItem *status : statuses) {
      const QString status_text = status->property("text").toString();
      SCOPED_TRACE(status_text.toStdString());
      QQuickItem *texts = test::find_item(status->parentItem(), "decisionTexts");
      QQuickItem *title = test::find_item(texts, "decisionTitle");
      QQuickItem *meta = test::find_item(texts, "decisionMeta");
      const qreal row_width = status->parentItem()->parentItem()->width();
      const qreal half = (row_width - 24) / 2;
      const bool status_fits = status->implicitWidth() <= half;
      // The status is whole up to half the row, else it ends in "…" there; right of the texts, inside the row.
      EXPECT_EQ(status->property("truncated").toBool(), !status_fits);
      EXPECT_LE(status->property("contentWidth").toReal(), status->width() + 0.5);
      if (status_fits) {
        EXPECT_NEAR(status->property("paintedWidth").toReal(), status->implicitWidth(), 0.01);
        EXPECT_GE(status->width(), status->implicitWidth());
      } else {
        EXPECT_NEAR(status->width(), std::ceil(half), 1.0);
        EXPECT_GT(texts->width(), half - 12);  // the texts keep their half: no bare "…"
      }
      EXPECT_NEAR(status->x(), texts->x() + texts->width() + 10, 0.5);
      EXPECT_LE(status->x() + status->width(), row_width - 14 + 0.5);
      EXPECT_GE(texts->width(), 1.0);
      // A line is cut only when it is wider than its column.
      for (QQuickItem *line : {title, meta}) {
        EXPECT_NEAR(line->width(), texts->width(), 0.5);
        EXPECT_EQ(line->property("truncated").toBool(), line->implicitWidth() > texts->width());
        EXPECT_EQ(line->property("lineCount").toInt(), 1);
      }
      const qreal texts_pref = std::ceil(std::max(title->implicitWidth(), meta->implicitWidth()));
      const qreal status_pref = std::ceil(status->implicitWidth());
      const qreal spare = row_width - 14 - 10 - texts_pref - status_pref;
      if (spare >= 0) {
        EXPECT_NEAR(texts->width() - texts_pref, spare / 2, 1.0);
        EXPECT_NEAR(status->width() - status_pref, spare / 2, 1.0);
      } else if (status_fits) {
        EXPECT_NEAR(status->width(), status_pref, 0.5);
      }
    }
    test::save_shot(page.window(), QStringLiteral("decisions-long-rows-%1").arg(size.width()), 50);
  }
}

} // namespace
} // namespace vestria
