// The knowledge-base page in QML: placeholder, search triggers, hits panel, document rows and plain texts.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

using test::click;

// Hosts the knowledge page's QML by itself, with no App behind it, and drives it by setting
// properties, sending keys and clicking. The fixture builds a fresh page for each test, and the
// row helpers make the maps that the page's lists take. A test changes properties or input first
// and then looks items up by object name, with pending events run before the lookup. What the page
// sends out is caught by signal spies, which have to exist before the trigger fires.
QVariantMap doc(const QString &title, const QString &filename = "a.pdf", const QString &created = "03-14T09:30") {
  return {{"chunks", "12 段"}, {"created", created}, {"filename", filename}, {"size", "1024 B"}, {"title", title}};
}
QVariantMap hit(const QString &title, const QString &snippet) {
  return {{"meta", "第 3 段 · 相关度 0.86"}, {"snippet", snippet}, {"title", title}};
}

// Both state properties are bound to the length of their list, so a test only sets the list: one
// hit turns PartState.Unasked into PartState.Rows, and an empty list turns it back.
constexpr const char *kPage = R"(import Vestria
KnowledgePage { kb_docs: []; kb_hits: []; kb_status: ""; kb_query: ""; kb_docs_state: kb_docs.length > 0 ? PartState.Rows : PartState.Empty; kb_docs_text: "知识库暂无文档（可在网页端「知识库」上传）"; kb_hits_state: kb_hits.length > 0 ? PartState.Rows : PartState.Unasked; kb_hits_text: "" })";

class KbPageTest : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so the tests use the item and the
  // window without checking them again.
  void SetUp() override {
    page_ = std::make_unique<test::QmlItem>(QString::fromUtf8(kPage), true, QSize(1200, 760));
    ASSERT_NE(page_->item(), nullptr) << page_->errors().toStdString();
    ASSERT_NE(page_->window(), nullptr);
  }
  QQuickItem *find(const char *name) {
    // Runs what an earlier property change or key press has queued, so the lookup sees its result.
    QCoreApplication::processEvents();
    return page_->find(name);
  }
  // An item that does not exist and one that is hidden both count as not shown.
  bool shown(const char *name) {
    QQuickItem *i = find(name);
    return i != nullptr && i->isVisible();
  }
  std::unique_ptr<test::QmlItem> page_;
};

TEST_F(KbPageTest, PlaceholderFollowsTheQueryAndBothTriggersSearchWithTheTypedText) {
  QSignalSpy search(page_->item(), SIGNAL(search_kb(QString)));
  QSignalSpy refresh(page_->item(), SIGNAL(refresh_current_page(int)));
  EXPECT_TRUE(shown("kbSearchPlaceholder"));

  QQuickItem *field = find("kbQueryField");
  ASSERT_NE(field, nullptr);
  click(field);
  // Three key events: the space has a key code of its own, while the two Chinese characters have
  // none and travel as the event's text. The leading space shows that the query is passed on
  // untrimmed.
  for (const QChar ch : QStringLiteral(" 差旅")) {
    QTest::sendKeyEvent(QTest::Click, page_->window(), ch == ' ' ? Qt::Key_Space : Qt::Key_unknown, QString(ch),
                        Qt::NoModifier);
  }
  EXPECT_EQ(page_->get("kb_query").toString(), " 差旅");
  EXPECT_FALSE(shown("kbSearchPlaceholder"));
  // The border is a grouped property, an object of its own, so its colour takes a second read.
  EXPECT_EQ(find("kbQueryBox")->property("border").value<QObject *>()->property("color").value<QColor>(),
            QColor("#8A6F3D"));

  QTest::keyClick(page_->window(), Qt::Key_Return);
  click(find("kbSearchButton"));
  ASSERT_EQ(search.count(), 2);
  EXPECT_EQ(search[0][0].toString(), " 差旅");
  EXPECT_EQ(search[1][0].toString(), " 差旅");

  click(find("kbRefreshButton"));
  ASSERT_EQ(refresh.count(), 1);
  // The argument is the page index, the same 3 under which the window tests open this page.
  EXPECT_EQ(refresh[0][0].toInt(), 3);
  EXPECT_EQ(field->property("text").toString(), " 差旅");  // a reload leaves the typed text

  // One backspace for each of the three typed characters empties the field and brings the
  // placeholder back.
  for (int i = 0; i < 3; ++i) QTest::keyClick(page_->window(), Qt::Key_Backspace);
  EXPECT_EQ(page_->get("kb_query").toString(), "");
  EXPECT_TRUE(shown("kbSearchPlaceholder"));
}

TEST_F(KbPageTest, HitsPanelComesAndGoesWithTheHitsAndTextsArePlain) {
  const QString markup = R"(<img src="http://127.0.0.1:9/x.png"> <b>粗</b>)";
  page_->set("kb_docs", QVariantList{doc(markup), doc("设备维保规程", "", "")});
  EXPECT_FALSE(shown("kbHitsPanel"));
  page_->set("kb_hits", QVariantList{hit("差旅报销标准", "住宿标准")});
  page_->set("kb_status", "检索命中 1 条 · 知识库共 2 篇 / 24 段");
  ASSERT_TRUE(shown("kbHitsPanel"));
  EXPECT_TRUE(test::wait_until([&] { return find("kbHitsPanel")->height() == 168; }, 60000));

  QQuickItem *label = find("kbHitLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->property("text").toString(), "差旅报销标准  [切片 第 3 段 · 相关度 0.86]");
  EXPECT_EQ(find("kbStatus")->property("text").toString(), "检索命中 1 条 · 知识库共 2 篇 / 24 段");

  QQuickItem *title = find("kbDocTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), markup);
  // The text property gives back its source string under any format, so only this check shows that
  // the markup is not rendered.
  EXPECT_EQ(title->property("textFormat").toInt(), 0);  // Text.PlainText

  test::save_shot(page_->window(), "knowledge-hits", 50);

  page_->set("kb_hits", QVariantList{});
  EXPECT_FALSE(shown("kbHitsPanel"));
}

TEST_F(KbPageTest, DocumentMetaLineJoinsItsPiecesEvenWhenEmpty) {
  page_->set("kb_docs", QVariantList{doc("a", "t.pdf"), QVariantMap{}});
  QList<QQuickItem *> items, metas;
  QCoreApplication::processEvents();
  test::collect_items(page_->item(), items);
  // Every document row has an item of this name, so all are collected where a lookup by name would
  // give one.
  for (QQuickItem *i : items)
    if (i->objectName() == "kbDocMeta") metas.append(i);
  ASSERT_EQ(metas.size(), 2);
  QStringList texts;
  for (QQuickItem *m : metas) texts << m->property("text").toString();
  texts.sort();
  // The pieces are file name, size, chunks and time. With all four empty only the separators and
  // the fixed word remain; the leading space sorts this line before the one that starts with "t".
  EXPECT_EQ(texts[0], " ·  ·  切片 · ");
  EXPECT_EQ(texts[1], "t.pdf · 1024 B · 12 段 切片 · 03-14T09:30");
}

} // namespace
} // namespace vestria
