// Typed and pasted text is never cut without a word: every text field of the window either holds (and passes
// on) the whole text, or refuses an edit over its limit whole and says so.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

// `count` characters of ordinary text.
QString text_of_length(qsizetype count) {
  const QString piece = QStringLiteral("差旅报销标准 abc ");
  QString out;
  out.reserve(count);
  while (out.size() < count) out += piece;
  return out.left(count);
}

void paste(QQuickWindow *window, QQuickItem *input, const QString &text) {
  input->forceActiveFocus();
  QMetaObject::invokeMethod(input, "deselect");
  input->setProperty("cursorPosition", input->property("text").toString().size());
  QGuiApplication::clipboard()->setText(text);
  QTest::keySequence(window, QKeySequence::Paste);
  QCoreApplication::processEvents();
}

// Visible texts under `root` outside `notice` that are drawn where it is.
QStringList texts_over(QQuickItem *root, QQuickItem *notice) {
  QCoreApplication::processEvents();
  const QRectF area = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
  QList<QQuickItem *> items;
  test::collect_items(root, items);
  QStringList out;
  for (QQuickItem *item : items) {
    if (!item->inherits("QQuickText") || !item->isVisible() || item->property("text").toString().isEmpty()) continue;
    if (item == notice || notice->isAncestorOf(item)) continue;
    const QRectF drawn = item->mapRectToScene(
        QRectF(0, 0, std::max(item->width(), item->property("contentWidth").toReal()), item->height()));
    if (drawn.intersects(area)) out.append(item->property("text").toString());
  }
  return out;
}

struct Field {
  const char *what;
  const char *qml;
  QSize size;
  const char *input;
  int limit;
  const char *signal;  // what carries the text on
  int text_argument;
  bool on_return;  // the text goes on with Return, not with each edit
};

const Field kFields[] = {
    {"e-mail", "import Vestria\nLoginEmailForm { width: 400 }", {400, 300}, "emailInput", 254,
     SIGNAL(email_edited(QString)), 0, false},
    {"password", "import Vestria\nLoginEmailForm { width: 400 }", {400, 300}, "passwordInput", 256,
     SIGNAL(password_edited(QString)), 0, false},
    {"knowledge search", "import Vestria\nKnowledgePage { kb_docs: []; kb_hits: []; kb_status: \"\"; kb_query: \"\"; kb_docs_state: 0; kb_docs_text: \"\"; kb_hits_state: 4; kb_hits_text: \"\" }",
     {1200, 760}, "kbQueryField", 1000, SIGNAL(search_kb(QString)), 0, true},
    {"run id", "import Vestria\nRunQueryPanel { width: 900; height: 300 }", {900, 300}, "runIdInput", 128,
     SIGNAL(query_run(QString)), 0, true},
    {"entry search",
     "import Vestria\nNavColumn { height: 800; page_index: 0; nav_query: \"\"; hub_expanded: false; hub_highlight: -1;\n"
     "nav_match_count: 35; nav_visible: []; role_label: \"\"; tenant_label: \"\"; version_text: \"\" }",
     {236, 800}, "navSearchInput", 100, SIGNAL(nav_search(QString)), 0, false},
    // A form row holds far more than the toolkit's own 32,767 characters, and passes all of it on.
    {"run form row",
     "import Vestria\nTaskFormField { width: 600; index: 1; modelData: ({label: \"需求\", placeholder: \"例如：华东区域近 30 天的销售周报\"}) }",
     {600, 80}, "formFieldInput", 100000, SIGNAL(set_form_value(int,QString)), 1, false},
};

TEST(InputLimit, EveryFieldHoldsAndPassesOnItsWholeTextOrRefusesAnEditOverItsLimit) {
  for (const Field &f : kFields) {
    SCOPED_TRACE(f.what);
    test::QmlItem view(QString::fromUtf8(f.qml), true, f.size);
    ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
    ASSERT_NE(view.window(), nullptr);
    QQuickItem *input = view.find(f.input);
    ASSERT_NE(input, nullptr);
    QSignalSpy sent(view.item(), f.signal);
    auto passed_on = [&]() -> QString {
      if (f.on_return) {
        sent.clear();
        QTest::keyClick(view.window(), Qt::Key_Return);
      }
      return sent.isEmpty() ? QStringLiteral("<nothing>") : sent.last().at(f.text_argument).toString();
    };

    // Over the limit, and over the toolkit's default: refused whole, said, and nothing cut goes on.
    for (qsizetype over : {qsizetype(f.limit) + 1, qsizetype(f.limit) + 40000}) {
      sent.clear();
      paste(view.window(), input, text_of_length(over));
      EXPECT_EQ(input->property("text").toString(), QString()) << over;
      QQuickItem *notice = test::find_item(input, "limitNotice");
      ASSERT_NE(notice, nullptr);
      EXPECT_TRUE(notice->isVisible()) << over;
      QQuickItem *notice_text = test::find_item(input, "limitNoticeText");
      EXPECT_EQ(notice_text->property("text").toString(), QStringLiteral("内容过长：最多 %1 字").arg(f.limit));
      EXPECT_EQ(passed_on(), f.on_return ? QString() : QStringLiteral("<nothing>")) << over;
    }
    // Drawn where the field is, inside it, and no other text of the field (its placeholder) over it.
    QQuickItem *notice = test::find_item(input, "limitNotice");
    EXPECT_EQ(texts_over(view.item(), notice).join(" / ").toStdString(), "");
    EXPECT_GT(test::ink_pixels(test::find_item(input, "limitNoticeText"), QColor("#C0573F")), 0);
    const QRectF box = input->mapRectToScene(QRectF(0, 0, input->width(), input->height()));
    const QRectF drawn = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
    EXPECT_TRUE(box.contains(drawn)) << drawn.x() << " " << drawn.width();

    // Up to the limit: the whole text is held and passed on, and the notice goes.
    sent.clear();
    const QString whole = text_of_length(f.limit);
    paste(view.window(), input, whole);
    EXPECT_EQ(input->property("text").toString().size(), f.limit);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(passed_on(), whole);
    // One character more, typed: refused too.
    sent.clear();
    QTest::keyClick(view.window(), Qt::Key_X);
    EXPECT_EQ(input->property("text").toString(), whole);
    EXPECT_TRUE(notice->isVisible());
    if (!f.on_return) {
      EXPECT_TRUE(sent.isEmpty());
    }
  }
}

TEST(InputLimit, CharactersAreCountedAsTheUserSeesThem) {
  test::QmlItem view(QStringLiteral("import Vestria\nLimitedInput { objectName: \"input\"; width: 300; height: 30; limit: 3 }"),
                     true, QSize(300, 30));
  ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
  QQuickItem *input = view.find("input");
  // A character beyond the first plane is one, though it takes two UTF-16 units.
  const QString chart = QString::fromUtf8("\xF0\x9F\x93\x8A");
  paste(view.window(), input, chart + chart + chart);
  EXPECT_EQ(input->property("text").toString(), chart + chart + chart);
  EXPECT_FALSE(input->property("refused").toBool());
  paste(view.window(), input, chart);
  EXPECT_EQ(input->property("text").toString(), chart + chart + chart);
  EXPECT_TRUE(input->property("refused").toBool());
  // Removing a character is an edit like any other: the notice goes.
  QTest::keyClick(view.window(), Qt::Key_Backspace);
  EXPECT_EQ(input->property("text").toString(), chart + chart);
  EXPECT_FALSE(input->property("refused").toBool());
}

} // namespace
} // namespace vestria
