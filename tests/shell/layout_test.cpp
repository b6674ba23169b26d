// Every page of the real window, the agents page's four sub-pages included, with the sample platform's ordinary
// answers, its long texts, its odd texts (an unbroken text wider than any window, 5,000 "A", a name with a tab and
// U+2028), texts with right-to-left overrides and controls, every load failing with a long message, and every
// first answer held back; each page opened at the narrowest window and resized open to the default one, to
// 2560 x 1440 and back: the window keeps a minimum width, no item reaches past the page's right or bottom edge
// unless a view scrolls to it, no text is cut off by a box that clips it or ends in a bare "…", no button leaves
// the window, no two texts side by side are drawn over each other, no key figure is cut in the middle of a glyph,
// the card and flow lists scroll sideways exactly to their widest row, and a screenshot of each page is saved for
// a look; a refresh of a shown page moves none of its texts while it runs or once it is through, at every size.
// With ordinary figures no tile elides a text at any size; a very long tenant name keeps its tooltip inside the
// window, and a download's status line stays one line. A list's row that scrolled away and shows another row when
// it comes back shows what a row made anew shows, in every list of every page.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/results/export.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/session/login.h"
#include "ent-app/main/startup/callbacks.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/tooltip.h"

namespace vestria {
namespace {

// Waits until the platform has seen no new request for a few polls, no page load is pending, the lists have made
// their rows and a frame has been drawn since: the page's loads are through and laid out.
void settle(const sample::SamplePlatform &platform, test::RootWindow &root) {
  std::size_t seen = platform.requests().size();
  int quiet = 0;
  while (quiet < 3) {
    QTest::qWait(100);
    const std::size_t now = platform.requests().size();
    quiet = now == seen ? quiet + 1 : 0;
    seen = now;
  }
  EXPECT_TRUE(test::wait_until([&root] { return !root.app().page_loading(); }, 60000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(test::wait_until_laid_out(root.window()));
}

bool inside_flickable(QQuickItem *item) {
  for (QQuickItem *p = item->parentItem(); p != nullptr; p = p->parentItem()) {
    if (p->inherits("QQuickFlickable")) return true;
  }
  return false;
}

// The right edge of what `item` draws, in scene coordinates: a text that neither wraps, elides nor clips draws
// all of its line, whatever its width.
qreal drawn_right(QQuickItem *item) {
  const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  if (item->inherits("QQuickText") && !item->clip() && item->property("elide").toInt() == 3 /* ElideNone */ &&
      item->property("horizontalAlignment").toInt() == Qt::AlignLeft) {
    return std::max(r.right(), r.left() + item->property("contentWidth").toReal());
  }
  return r.right();
}

// The area `item` draws, in scene coordinates: a text draws all of its lines, also past its box, unless it wraps,
// elides or clips; a text that neither elides nor clips draws all of its line, whatever its width.
QRectF drawn_rect(QQuickItem *item) {
  QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  if (!item->inherits("QQuickText") || item->clip()) return r;
  r.setRight(drawn_right(item));
  const qreal content = item->property("contentHeight").toReal();
  if (content > r.height()) {
    const int align = item->property("verticalAlignment").toInt();
    const qreal extra = content - r.height();
    if (align == Qt::AlignVCenter) {
      r.adjust(0, -extra / 2, 0, extra / 2);
    } else if (align == Qt::AlignBottom) {
      r.setTop(r.top() - extra);
    } else {
      r.setBottom(r.top() + content);
    }
  }
  return r;
}

// Items that reach past scene x (or y) `edge`: drawn there, or cut by a scrolling view that cannot scroll far
// enough that way to show them. What a clipping item that does not scroll cuts off counts as that item's own.
QStringList past_edge(QQuickItem *root, qreal edge, bool buttons_only, Qt::Orientation way = Qt::Horizontal) {
  const bool across = way == Qt::Horizontal;
  const auto end_of = [across](const QRectF &r) { return across ? r.right() : r.bottom(); };
  QList<QQuickItem *> items;
  test::collect_items(root, items);
  QStringList out;
  for (QQuickItem *item : items) {
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0 || item->opacity() == 0) continue;
    if (buttons_only && !item->objectName().endsWith("Button")) continue;
    // A bare item draws nothing of its own: what it holds is judged item by item.
    if (std::string(item->metaObject()->className()) == "QQuickItem" && item->objectName().isEmpty()) continue;
    // A view's content item is what scrolls, not something drawn.
    QQuickItem *parent = item->parentItem();
    if (parent != nullptr && parent->inherits("QQuickFlickable") &&
        parent->property("contentItem").value<QQuickItem *>() == item) {
      continue;
    }
    // Each clipping item around it cuts it; a view among them shows what lies past its edge by scrolling, as
    // far as its content reaches.
    qreal end = end_of(drawn_rect(item));
    bool unreachable = false;
    for (QQuickItem *clipper = item->parentItem(); clipper != nullptr && !unreachable;
         clipper = clipper->parentItem()) {
      if (!clipper->clip()) continue;
      const qreal clip_end = end_of(clipper->mapRectToScene(QRectF(0, 0, clipper->width(), clipper->height())));
      if (end > clip_end + 0.5 && clipper->inherits("QQuickFlickable")) {
        auto *content = clipper->property("contentItem").value<QQuickItem *>();
        const QPointF at = content->mapFromScene(across ? QPointF(end, 0) : QPointF(0, end));
        const qreal content_end =
            across ? clipper->property("originX").toReal() +
                         std::max(clipper->property("contentWidth").toReal(), clipper->width())
                   : clipper->property("originY").toReal() +
                         std::max(clipper->property("contentHeight").toReal(), clipper->height());
        if ((across ? at.x() : at.y()) > content_end + 0.5) {
          out.append(QString("%1 (%2 in %3, %4 x %5) beyond what %6 scrolls to")
                         .arg(item->objectName(), item->metaObject()->className(),
                              item->parentItem()->metaObject()->className())
                         .arg(item->width())
                         .arg(item->height())
                         .arg(clipper->objectName()));
          unreachable = true;
        }
      }
      end = std::min(end, clip_end);
    }
    if (unreachable) continue;
    if (end > edge + 0.5) {
      out.append(QString("%1 (%2 \"%3\") ends at %4")
                     .arg(item->objectName(), item->metaObject()->className(),
                          item->property("text").toString().left(20))
                     .arg(end));
    }
  }
  out.removeDuplicates();
  return out;
}

// Whether `item` shows a text: its own or one of what it holds.
bool shows_text(QQuickItem *item) {
  if (!item->isVisible() || item->opacity() == 0 || item->width() <= 0 || item->height() <= 0) return false;
  if ((item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) &&
      !item->property("text").toString().isEmpty()) {
    return true;
  }
  const QList<QQuickItem *> children = item->childItems();
  return std::any_of(children.begin(), children.end(),
                     [](QQuickItem *child) { return !test::pooled_row(child) && shows_text(child); });
}

// Whether `item` draws nothing of its own: a plain item, a layout, a positioner, a loader or a repeater (and QML
// types made from them) only place what they hold.
bool only_places(QQuickItem *item) {
  if (item->inherits("QQuickLayout") || item->inherits("QQuickBasePositioner")) return true;
  const QMetaObject *type = item->metaObject();
  while (type != nullptr && QByteArray(type->className()).contains("_QML")) type = type->superClass();
  if (type == nullptr) return false;
  const QByteArray name = type->className();
  return name == "QQuickItem" || name == "QQuickLoader" || name == "QQuickRepeater";
}

// What of `item` is on screen: what it draws, cut by every clipping item around it.
QRectF seen_rect(QQuickItem *item) {
  QRectF r = drawn_rect(item);
  for (QQuickItem *p = item->parentItem(); p != nullptr; p = p->parentItem()) {
    if (p->clip()) r &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
  }
  return r;
}

// Where `item` puts texts on screen: its own box when it draws, else the boxes of what it holds that shows a text.
QList<QRectF> text_areas(QQuickItem *item) {
  if (!only_places(item)) return {seen_rect(item)};
  QList<QRectF> out;
  for (QQuickItem *child : item->childItems()) {
    if (!test::pooled_row(child) && shows_text(child)) out += text_areas(child);
  }
  return out;
}

// A line's box holds its leading and descent: neighbouring lines may share that much without touching ink.
constexpr qreal kLineSlack = 2.5;

// Sibling items that both show a text and are drawn over each other.
QStringList overlapping_texts(QQuickItem *root) {
  QList<QQuickItem *> items{root};
  test::collect_items(root, items);
  QStringList out;
  const auto name = [](QQuickItem *item) {
    QList<QQuickItem *> inner{item};
    test::collect_items(item, inner);
    QString text;
    for (QQuickItem *t : inner) {
      text = t->property("text").toString();
      if (!text.isEmpty() && t->isVisible()) break;
    }
    return QString("%1 (%2 \"%3\")").arg(item->objectName(), item->metaObject()->className(), text.left(16));
  };
  for (QQuickItem *parent : items) {
    if (!parent->isVisible()) continue;
    QList<QQuickItem *> shown;
    for (QQuickItem *child : parent->childItems()) {
      if (!test::pooled_row(child) && shows_text(child)) shown.append(child);
    }
    for (int i = 0; i < shown.size(); ++i) {
      const QList<QRectF> first = text_areas(shown[i]);
      for (int j = i + 1; j < shown.size(); ++j) {
        bool over = false;
        for (const QRectF &a : first) {
          for (const QRectF &b : text_areas(shown[j])) {
            const QRectF both = a & b;
            over = over || (both.width() > 0.5 && both.height() > kLineSlack);
          }
        }
        if (over) out.append(QString("%1 over %2 in %3").arg(name(shown[j]), name(shown[i]), parent->objectName()));
      }
    }
  }
  return out;
}

// The text items under `root` that show a text.
QList<QQuickItem *> shown_texts(QQuickItem *root) {
  QList<QQuickItem *> items;
  test::collect_items(root, items);
  QList<QQuickItem *> out;
  for (QQuickItem *item : items) {
    if (item->inherits("QQuickText") && item->isVisible() && item->opacity() > 0 && item->width() > 0 &&
        !item->property("text").toString().isEmpty()) {
      out.append(item);
    }
  }
  return out;
}

// Texts that a box cut off: drawn past an item around them that clips and does not scroll (a view that scrolls
// shows what lies past its edge; past_edge() judges whether it reaches that far), in place of ending in "…" or
// wrapping inside it.
QStringList cut_by_box(QQuickItem *root) {
  QStringList out;
  for (QQuickItem *item : shown_texts(root)) {
    const QRectF drawn = drawn_rect(item);
    for (QQuickItem *box = item->parentItem(); box != nullptr; box = box->parentItem()) {
      if (box->inherits("QQuickFlickable")) break;
      if (!box->clip()) continue;
      const QRectF kept = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
      if (drawn.right() > kept.right() + 0.5 || drawn.left() < kept.left() - 0.5 ||
          drawn.bottom() > kept.bottom() + kLineSlack || drawn.top() < kept.top() - kLineSlack) {
        out.append(QString("%1 \"%2\" (%3,%4 %5 x %6) cut by %7 (%8,%9 %10 x %11)")
                       .arg(item->objectName(), item->property("text").toString().left(20))
                       .arg(drawn.x())
                       .arg(drawn.y())
                       .arg(drawn.width())
                       .arg(drawn.height())
                       .arg(box->objectName())
                       .arg(kept.x())
                       .arg(kept.y())
                       .arg(kept.width())
                       .arg(kept.height()));
        break;
      }
    }
  }
  return out;
}

// Texts that end in "…" with less room than their first character and the "…" take: they show nothing of
// themselves.
QStringList elided_to_nothing(QQuickItem *root) {
  QStringList out;
  for (QQuickItem *item : shown_texts(root)) {
    const QString text = item->property("text").toString();
    if (!item->property("truncated").toBool() || item->property("elide").toInt() == 3 /* ElideNone */) continue;
    const QFontMetricsF metrics(item->property("font").value<QFont>());
    const qreal least = metrics.horizontalAdvance(text.left(text.at(0).isHighSurrogate() ? 2 : 1) + QChar(0x2026));
    if (item->width() + 0.5 < least) {
      out.append(QString("%1 \"%2\" %3 wide").arg(item->objectName(), text.left(20)).arg(item->width()));
    }
  }
  return out;
}

// Buttons (items named "…Button") that lie outside the window although no scrolling area holds them.
QStringList out_of_reach(QQuickWindow *window, QQuickItem *page) {
  QList<QQuickItem *> items;
  test::collect_items(page, items);
  QStringList out;
  for (QQuickItem *item : items) {
    if (!item->objectName().endsWith("Button") || !item->isVisible() || inside_flickable(item)) continue;
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (r.right() > window->width() + 0.5 || r.bottom() > window->height() + 0.5) out.append(item->objectName());
  }
  return out;
}

// Key figures drawn wider than their tile: cut in the middle of a glyph instead of ending in "…".
QStringList cut_figures(QQuickItem *page) {
  QList<QQuickItem *> items;
  test::collect_items(page, items);
  QStringList out;
  for (QQuickItem *item : items) {
    if (item->objectName() != "statTileValue" || !item->isVisible()) continue;
    if (item->property("contentWidth").toReal() > item->width() + 0.5) out.append(item->property("text").toString());
  }
  return out;
}

// The texts of the key-figure tiles (or their figures alone) that end in "…".
QStringList elided_tile_texts(QQuickItem *page, bool figures_only) {
  QList<QQuickItem *> items;
  test::collect_items(page, items);
  QStringList out;
  for (QQuickItem *item : items) {
    if (!item->objectName().startsWith("statTile") || !item->inherits("QQuickText") || !item->isVisible()) continue;
    if (figures_only && item->objectName() != "statTileValue") continue;
    const QString text = item->property("text").toString();
    if (!text.isEmpty() && item->property("truncated").toBool()) out.append(text);
  }
  return out;
}

// Where each shown text of `page` is drawn, with its text.
struct TextPlace {
  QPointer<QQuickItem> item;
  QString text;
  QPointF at;
};

std::vector<TextPlace> text_places(QQuickItem *page) {
  QList<QQuickItem *> items;
  test::collect_items(page, items);
  std::vector<TextPlace> out;
  for (QQuickItem *item : items) {
    const QString text = item->property("text").toString();
    if (item->inherits("QQuickText") && item->isVisible() && !text.isEmpty()) {
      out.push_back({item, text, item->mapToScene(QPointF(0, 0))});
    }
  }
  return out;
}

// The texts of `places` still shown, unchanged, that are drawn somewhere else now (a text that changes, such as a
// status line saying that a load runs, may take another place).
QStringList moved_texts(const std::vector<TextPlace> &places) {
  QStringList out;
  for (const TextPlace &place : places) {
    if (place.item.isNull() || !place.item->isVisible() || place.item->property("text").toString() != place.text) {
      continue;
    }
    const QPointF now = place.item->mapToScene(QPointF(0, 0));
    if ((now - place.at).manhattanLength() > 0.5) {
      out.append(QString("%1 \"%2\" from %3,%4 to %5,%6")
                     .arg(place.item->objectName(), place.text.left(16))
                     .arg(place.at.x())
                     .arg(place.at.y())
                     .arg(now.x())
                     .arg(now.y()));
    }
  }
  return out;
}

// The page that the workspace's slot for `page` holds, or nullptr.
QQuickItem *shown_page(const test::RootWindow &root, int page) {
  QQuickItem *slot = root.find(QString("pageSlot%1").arg(page));
  QQuickItem *item = nullptr;
  if (slot != nullptr) QMetaObject::invokeMethod(slot, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, 0));
  return item;
}

// A card or flow list scrolls sideways exactly as far as its widest row: every row is as wide as the widest
// (never narrower than the view's rows), nothing of a row lies past the row's end, and the content ends there
// plus the vertical bar's strip.
void expect_sideways_end(QQuickItem *list) {
  ASSERT_NE(list, nullptr);
  SCOPED_TRACE(list->objectName().toStdString());
  // The rows are made, and the content width follows them a turn later: on a loaded machine both can take
  // longer than one layout pass.
  QList<QQuickItem *> rows;
  qreal room = 0;
  qreal widest = 0;
  const auto measure = [&] {
    rows = test::list_rows(list);
    QQuickItem *bar = test::find_item(list, "listScrollV");
    room = bar != nullptr && bar->isVisible() ? bar->width() : 0;
    widest = 0;
    for (QQuickItem *row : rows) widest = std::max(widest, row->property("min_width").toReal());
    return !rows.isEmpty() &&
           std::abs(list->property("contentWidth").toReal() - std::max(list->width(), widest + room)) <= 0.5;
  };
  test::wait_until(measure, 60000);
  ASSERT_FALSE(rows.isEmpty());
  const qreal row_width = std::max(list->width() - room, widest);
  EXPECT_NEAR(list->property("contentWidth").toReal(), std::max(list->width(), widest + room), 0.5);
  for (QQuickItem *row : rows) {
    EXPECT_NEAR(row->width(), row_width, 0.5);
    QList<QQuickItem *> items;
    test::collect_items(row, items);
    for (QQuickItem *item : items) {
      if (!item->isVisible() || item->width() <= 0) continue;
      const qreal right = row->mapFromScene(QPointF(drawn_right(item), 0)).x();
      EXPECT_LE(right, row->width() + 0.5) << item->objectName().toStdString() << " "
                                             << item->property("text").toString().left(20).toStdString();
    }
  }
}

// How the platform answers in one run over the pages.
enum class Answers { Given, Failing, Held };

struct LayoutState {
  const char *name;
  std::optional<sample::Fault> fault;
  std::string tenant;  // the tenant name the login answer would carry
  Answers answers = Answers::Given;
};

// A failure the platform words at length, with an unbroken run and no space to wrap at.
std::string long_failure() {
  std::string text = "企业端服务暂时不可用：上游网关在处理本次请求时超时，请稍后重试或联系管理员检查网关与数据库的连接状态；";
  for (int i = 0; i < 6; ++i) text += "华东区域供应商年度框架合同续签与付款周期调整";
  return text + " trace-0123456789abcdef0123456789abcdef0123456789abcdef";
}

std::vector<LayoutState> layout_states() {
  const std::string tenant = sample::DemoTenant().tenant_name;
  sample::Fault long_texts;
  long_texts.path = "*";
  long_texts.long_texts = true;
  sample::Fault odd_texts;
  odd_texts.path = "*";
  odd_texts.odd_texts = true;
  sample::Fault bidi_texts;
  bidi_texts.path = "*";
  bidi_texts.reshape = "bidi_texts";
  sample::Fault failing;
  failing.path = "*";
  failing.status = 500;
  failing.body = nlohmann::json{{"error", long_failure()}}.dump();
  return {{"plain", std::nullopt, tenant},
          {"long", long_texts, sample::long_text(tenant)},
          {"odd", odd_texts, sample::odd_texts()[2] + sample::odd_texts()[0]},
          {"bidi", bidi_texts, sample::bidi_text(tenant)},
          {"failing", failing, tenant, Answers::Failing},
          {"held", std::nullopt, tenant, Answers::Held}};
}

// Named in the test's output by its name alone.
void PrintTo(const LayoutState &state, std::ostream *out) { *out << state.name; }

class WorkspaceLayout : public test::PlatformTest, public ::testing::WithParamInterface<LayoutState> {};

// Each page, and the agents page's template list, run form and result too.
struct Shown {
  int page;
  int subpage;
};
constexpr Shown kShown[] = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {3, 0},
                            {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};

// The window's workspace with its callbacks, as after a login.
App &signed_in(test::RootWindow &root) {
  App &app = root.app();
  install_callbacks(app);
  app.set_logged_in(true);
  app.set_screen(ScreenId::Workspace);
  return app;
}

// Opens `shown` as a user would get there: a page refresh, or a press in the agents page.
void open(App &app, Shown shown) {
  app.set_page_index(shown.page);
  if (shown.subpage == 0) {
    if (shown.page == 1) app.set_agents_subpage(0);
    refresh_page(app, shown.page);
  } else if (shown.subpage == 1) {
    select_agent(app, 0);
  } else if (shown.subpage == 2) {
    select_task_template(app, 0);
  } else {
    for (int i = 0; i < 5; ++i) app.setProperty(QString("form_value_%1").arg(i).toUtf8(), "华东区域");
    run_task_clicked(app);
  }
}

// The header at `size`: the tenant chip ends in "…" within the room the buttons leave.
void expect_header_holds(test::RootWindow &root, QSize size) {
  for (const char *name : {"demoButton", "refreshButton", "tenantChip"}) {
    QQuickItem *item = root.find(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_LE(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).right(), size.width() + 0.5)
        << name;
  }
  QQuickItem *tenant = root.find("tenantLabel");
  EXPECT_EQ(tenant->property("lineCount").toInt(), 1);
  EXPECT_LE(tenant->property("contentWidth").toReal(), tenant->width() + 0.5);
  EXPECT_LE(root.find("tenantChip")->mapToScene(QPointF(root.find("tenantChip")->width(), 0)).x(),
            root.find("demoButton")->mapToScene(QPointF(0, 0)).x());
}

// Texts drawn past the card they stand on (a Card, or a type made from it), as far as what clips them lets them
// be seen: a long text in place of ending in "…" within its lines.
QStringList outside_their_cards(QQuickItem *page) {
  const auto is_card = [](QQuickItem *item) {
    for (const QMetaObject *type = item->metaObject(); type != nullptr; type = type->superClass()) {
      if (QByteArray(type->className()).startsWith("Card_QML")) return true;
    }
    return false;
  };
  QStringList out;
  for (QQuickItem *item : shown_texts(page)) {
    QQuickItem *card = item->parentItem();
    while (card != nullptr && card != page && !is_card(card)) card = card->parentItem();
    if (card == nullptr || card == page) continue;
    const QRectF seen = seen_rect(item);
    const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    if (seen.isEmpty()) continue;
    if (seen.right() > box.right() + 0.5 || seen.bottom() > box.bottom() + kLineSlack ||
        seen.left() < box.left() - 0.5 || seen.top() < box.top() - kLineSlack) {
      out.append(QString("%1 \"%2\" (%3 lines, %4,%5 %6 x %7) past %8 (%9,%10 %11 x %12)")
                     .arg(item->objectName(), item->property("text").toString().left(20))
                     .arg(item->property("lineCount").toInt())
                     .arg(seen.x())
                     .arg(seen.y())
                     .arg(seen.width())
                     .arg(seen.height())
                     .arg(card->objectName())
                     .arg(box.x())
                     .arg(box.y())
                     .arg(box.width())
                     .arg(box.height()));
    }
  }
  return out;
}

// What every page must hold at every size: nothing past the page area's right or bottom edge unless a view
// scrolls to it, no button out of reach, no text drawn over another, no figure cut mid-glyph.
void expect_page_holds(test::RootWindow &root, QQuickItem *page, QSize size) {
  // The page area's edges (the slot is a Repeater beside the page, of no size).
  QQuickItem *area = page->parentItem();
  const QPointF corner = area->mapToScene(QPointF(area->width(), area->height()));
  const qreal right = std::min<qreal>(size.width(), corner.x());
  const qreal bottom = std::min<qreal>(size.height(), corner.y());
  EXPECT_EQ(past_edge(page, right, false).join("\n").toStdString(), "");
  EXPECT_EQ(past_edge(page, bottom, false, Qt::Vertical).join("\n").toStdString(), "");
  EXPECT_EQ(past_edge(page, size.width(), true).join("\n").toStdString(), "");
  EXPECT_EQ(out_of_reach(root.window(), page).join("\n").toStdString(), "");
  EXPECT_EQ(overlapping_texts(page).join("\n").toStdString(), "");
  EXPECT_EQ(cut_figures(page).join("\n").toStdString(), "");
  EXPECT_EQ(cut_by_box(page).join("\n").toStdString(), "");
  EXPECT_EQ(elided_to_nothing(page).join("\n").toStdString(), "");
  EXPECT_EQ(outside_their_cards(page).join("\n").toStdString(), "");
}

// Every page in one state of the platform's answers, at the narrowest window, the default one and 2560 x 1440:
// each page is opened at the narrowest size, then resized open to the larger ones and back.
TEST_P(WorkspaceLayout, EveryPageKeepsItsTextsInsideTheirBoxesAtEverySize) {
  const LayoutState &state = GetParam();
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = signed_in(root);
  QQuickItem *shell = root.find("workspaceShell");
  ASSERT_NE(shell, nullptr);
  const QSize least = root.window()->minimumSize();
  // The navigation column, the page area's padding and a page that keeps its buttons.
  EXPECT_GE(least.width(), 236 + 36 + 700);
  EXPECT_EQ(least.width(), std::ceil(shell->property("min_width").toReal()));
  EXPECT_EQ(least.height(), std::ceil(shell->property("min_height").toReal()));

  if (state.fault) platform_->set_fault(*state.fault);
  // As the login handlers set it.
  app.set_tenant_label(to_qstring(one_line(state.tenant)));
  for (const Shown shown : kShown) {
    // Without an agent list there is nothing to choose a template or a run from.
    if (state.answers == Answers::Failing && shown.subpage > 0) continue;
    const QString page_name =
        QString("page%1%2").arg(shown.page).arg(shown.subpage > 0 ? QString(".%1").arg(shown.subpage) : QString());
    SCOPED_TRACE(QString("%1, %2 texts").arg(page_name, state.name).toStdString());
    ASSERT_TRUE(root.resize(least));
    const std::size_t asked = platform_->requests().size();
    if (state.answers == Answers::Held) platform_->hold_answers(true);
    open(app, shown);
    bool held = false;
    if (state.answers == Answers::Held) {
      // A choice of template asks nothing of the platform.
      held = test::wait_until([&] { return platform_->requests().size() > asked; }, shown.subpage == 2 ? 300 : 5000);
      EXPECT_TRUE(held || shown.subpage == 2);
      EXPECT_TRUE(test::wait_until_laid_out(root.window()));
    } else {
      settle(*platform_, root);
    }
    // Held back, a choice may still wait for its answer on the sub-page it was made in.
    if (shown.page == 1 && state.answers == Answers::Given) {
      ASSERT_EQ(app.agents_subpage(), shown.subpage);
    }
    QQuickItem *page = shown_page(root, shown.page);
    ASSERT_NE(page, nullptr);
    for (const QSize size : {least, QSize(1440, 900), QSize(2560, 1440), least}) {
      const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
      SCOPED_TRACE(size_name.toStdString());
      ASSERT_TRUE(root.resize(size));
      EXPECT_TRUE(test::wait_until_laid_out(root.window()));
      expect_header_holds(root, size);
      expect_page_holds(root, page, size);
      // No text the pages show, however long, sets the window's minimum.
      EXPECT_EQ(root.window()->minimumSize(), least);
      // Ordinary figures fit their tiles whole at every size.
      if (!state.fault && state.answers == Answers::Given && shown.page == 0) {
        EXPECT_EQ(elided_tile_texts(page, false).join("\n").toStdString(), "");
      }
      if (state.answers == Answers::Given) {
        if (shown.page == 1 && shown.subpage == 0) expect_sideways_end(test::find_item(page, "agentList"));
        if (shown.page == 1 && shown.subpage == 1) expect_sideways_end(test::find_item(page, "templateList"));
        if (shown.page == 2) expect_sideways_end(test::find_item(page, "flowList"));
      }
      test::save_shot(root.window(), QString("%1-%2-%3").arg(page_name, state.name, size_name), 300);
    }
    if (held) {
      platform_->hold_answers(false);
      settle(*platform_, root);
    }
    // A refresh of a shown page moves nothing while it runs or when it ends with the same answers: what is shown
    // stays where it is drawn.
    if (state.answers == Answers::Held && shown.subpage == 0) {
      for (const QSize size : {least, QSize(1440, 900), QSize(2560, 1440)}) {
        const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(size_name.toStdString() + ", refreshing");
        ASSERT_TRUE(root.resize(size));
        EXPECT_TRUE(test::wait_until_laid_out(root.window()));
        const auto before = text_places(page);
        const std::size_t refreshes = platform_->requests().size();
        platform_->hold_answers(true);
        refresh_page(app, shown.page);
        EXPECT_TRUE(test::wait_until([&] { return platform_->requests().size() > refreshes; }, 60000));
        EXPECT_TRUE(test::wait_until_laid_out(root.window()));
        EXPECT_EQ(moved_texts(before).join("\n").toStdString(), "");
        test::save_shot(root.window(), QString("%1-refreshing-%2").arg(page_name, size_name), 300);
        platform_->hold_answers(false);
        settle(*platform_, root);
        EXPECT_EQ(moved_texts(before).join("\n").toStdString(), "") << "once refreshed";
      }
    }
  }
  app.set_agents_subpage(0);
}

INSTANTIATE_TEST_SUITE_P(States, WorkspaceLayout, ::testing::ValuesIn(layout_states()),
                         [](const ::testing::TestParamInfo<LayoutState> &info) { return info.param.name; });

// Failure messages as platforms send them: 2,000 characters of words, and 2,000 "A" without a place to wrap at.
std::vector<std::string> long_failure_messages() {
  QString worded;
  while (worded.size() < 2000) worded += "上游网关在处理本次请求时超时（gateway timeout upstream=ent-core-07），请稍后重试或联系管理员；";
  return {worded.left(2000).toStdString(), std::string(2000, 'A')};
}

std::vector<LayoutState> long_failure_states() {
  std::vector<LayoutState> out;
  const std::vector<std::string> messages = long_failure_messages();
  const char *names[] = {"failing2000", "failingUnbroken"};
  for (std::size_t i = 0; i < messages.size(); ++i) {
    sample::Fault failing;
    failing.path = "*";
    failing.status = 500;
    failing.body = nlohmann::json{{"error", messages[i]}}.dump();
    out.push_back({names[i], failing, sample::DemoTenant().tenant_name, Answers::Failing});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(LongFailures, WorkspaceLayout, ::testing::ValuesIn(long_failure_states()),
                         [](const ::testing::TestParamInfo<LayoutState> &info) { return info.param.name; });

// Scrolls the view that holds `item` (if one does) so that the item stands in the middle of it.
void scroll_into_view(QQuickWindow *window, QQuickItem *item) {
  QQuickItem *view = item->parentItem();
  while (view != nullptr && !view->inherits("QQuickFlickable")) view = view->parentItem();
  if (view == nullptr) return;
  auto *content = view->property("contentItem").value<QQuickItem *>();
  const qreal at = item->mapToItem(content, QPointF(0, item->height() / 2)).y();
  const qreal origin = view->property("originY").toReal();
  const qreal end = origin + std::max(0.0, view->property("contentHeight").toReal() - view->height());
  view->setProperty("contentY", std::clamp(at - view->height() / 2, origin, end));
  EXPECT_TRUE(test::wait_until_laid_out(window));
}

class FailureTexts : public test::PlatformTest {};

// Every page with every load failing with 2,000 "A" at the narrowest window, and the agents page's run failing
// so after its lists came: each text that shows the failure ends in "…" within its few lines, and resting the
// pointer on it shows the whole text in the capped tooltip.
TEST_F(FailureTexts, AFailureCutAtItsLinesShowsItsWholeTextInTheTooltip) {
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = signed_in(root);
  const QSize least = root.window()->minimumSize();
  ASSERT_TRUE(root.resize(least));
  const std::string body = nlohmann::json{{"error", long_failure_messages()[1]}}.dump();
  int seen = 0;
  const auto expect_cut_with_tooltip = [&](QQuickItem *page) {
    QList<QPointer<QQuickItem>> failures;
    for (QQuickItem *item : shown_texts(page)) {
      if (item->property("text").toString().contains(QString(100, 'A'))) failures.append(item);
    }
    for (const QPointer<QQuickItem> &item : failures) {
      ASSERT_FALSE(item.isNull());
      SCOPED_TRACE(item->objectName().toStdString());
      ++seen;
      EXPECT_TRUE(item->property("truncated").toBool());
      EXPECT_LE(item->property("lineCount").toInt(), 3);
      scroll_into_view(root.window(), item);
      QQuickItem *tip = test::expect_capped_tooltip(root.window(), item, least);
      if (tip != nullptr) EXPECT_EQ(tip->property("text").toString(), item->property("text").toString());
      QTest::mouseMove(root.window(), QPoint(1, 1));
    }
  };
  platform_->set_fault(fault("", "*", 500, body));
  for (const Shown shown : kShown) {
    if (shown.subpage > 0) continue;
    SCOPED_TRACE(QString("page%1").arg(shown.page).toStdString());
    open(app, shown);
    settle(*platform_, root);
    QQuickItem *page = shown_page(root, shown.page);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(expect_cut_with_tooltip(page));
  }
  // The pages say their failure somewhere.
  EXPECT_GE(seen, 5);
  {
    SCOPED_TRACE("the run failing");
    platform_->reset();
    for (const Shown shown : {Shown{1, 0}, Shown{1, 1}, Shown{1, 2}}) {
      open(app, shown);
      settle(*platform_, root);
    }
    platform_->set_fault(fault("POST", "*", 500, body));
    const int before = seen;
    open(app, Shown{1, 3});
    settle(*platform_, root);
    QQuickItem *page = shown_page(root, 1);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(expect_cut_with_tooltip(page));
    EXPECT_GT(seen, before);
  }
  app.set_agents_subpage(0);
}

class LoginLayout : public test::PlatformTest {};

// A login the platform refuses with a long message, worded or unbroken: the message line ends in "…" after its
// few lines inside the channel card, the card's buttons stay in the window, and the window's minimum stays what
// it is without a message, at the narrowest window, 1032 x 728, 1440 x 900 and 2560 x 1440.
TEST_F(LoginLayout, ALongRefusalKeepsTheCardAndTheWindowAsTheyAre) {
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = root.app();
  install_callbacks(app);
  app.set_logged_in(false);
  app.set_screen(ScreenId::Login);
  ASSERT_TRUE(test::wait_until([&] { return root.find("loginScreen") != nullptr; }, 60000));
  EXPECT_TRUE(test::wait_until_laid_out(root.window()));
  const QSize least = root.window()->minimumSize();
  const std::vector<std::string> messages = long_failure_messages();
  for (std::size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "worded" : "unbroken");
    platform_->set_fault(fault("POST", "/api/ent/auth/login", 500, nlohmann::json{{"error", messages[i]}}.dump()));
    app.set_login_message({});
    start_login(app, "LX-REFUSED-0001", "", "");
    ASSERT_TRUE(test::wait_until([&] { return !app.login_busy() && !app.login_message().isEmpty(); }, 60000));
    ASSERT_GE(app.login_message().size(), 1000);
    for (QSize size : {least, QSize(1032, 728), QSize(1440, 900), QSize(2560, 1440)}) {
      // As a window system keeps it: never below the minimum the window asks at that width.
      ASSERT_TRUE(root.resize(size));
      EXPECT_TRUE(test::wait_until_laid_out(root.window()));
      size = size.expandedTo(root.window()->minimumSize());
      const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
      SCOPED_TRACE(size_name.toStdString());
      ASSERT_TRUE(root.resize(size));
      EXPECT_TRUE(test::wait_until_laid_out(root.window()));
      QQuickItem *screen = root.find("loginScreen");
      ASSERT_NE(screen, nullptr);
      const QList<QQuickItem *> message = test::visible_items(screen, "loginMessageText");
      ASSERT_EQ(message.size(), 1);
      EXPECT_TRUE(message[0]->property("truncated").toBool());
      EXPECT_LE(message[0]->property("lineCount").toInt(), 3);
      const QRectF drawn = drawn_rect(message[0]);
      const QRectF card = root.find("channelCard")->mapRectToScene(QRectF(0, 0, root.find("channelCard")->width(),
                                                                           root.find("channelCard")->height()));
      EXPECT_TRUE(card.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
          << drawn.x() << "," << drawn.y() << " " << drawn.width() << " x " << drawn.height();
      // Every button of the card, the demo entry below the message included, inside the window.
      EXPECT_EQ(out_of_reach(root.window(), screen).join("\n").toStdString(), "");
      EXPECT_EQ(past_edge(screen, size.width(), false).join("\n").toStdString(), "");
      EXPECT_EQ(past_edge(screen, size.height(), false, Qt::Vertical).join("\n").toStdString(), "");
      EXPECT_EQ(overlapping_texts(screen).join("\n").toStdString(), "");
      if (message[0]->property("truncated").toBool()) {
        EXPECT_NE(test::expect_capped_tooltip(root.window(), message[0], size), nullptr);
      }
      // The window's minimum at this width is what it is without a message, but for the message's three lines.
      const QSize with_message = root.window()->minimumSize();
      // Found again: the tooltip's wait let events through, and the item held before may be gone.
      const QList<QQuickItem *> message_now = test::visible_items(screen, "loginMessageText");
      ASSERT_EQ(message_now.size(), 1);
      const qreal message_height = 3 * QFontMetricsF(message_now[0]->property("font").value<QFont>()).lineSpacing();
      const QString refusal = app.login_message();
      app.set_login_message({});
      EXPECT_TRUE(test::wait_until_laid_out(root.window()));
      const QSize without = root.window()->minimumSize();
      EXPECT_EQ(with_message.width(), without.width());
      EXPECT_LE(with_message.height(), without.height() + std::ceil(message_height) + 13);
      app.set_login_message(refusal);
      EXPECT_TRUE(test::wait_until_laid_out(root.window()));
      test::save_shot(root.window(), QString("login-refused-%1-%2").arg(i == 0 ? "worded" : "unbroken", size_name),
                      700);
      QTest::mouseMove(root.window(), QPoint(1, 1));
    }
  }
}

// With the sample platform's ordinary figures at the narrowest window every tile shows its texts whole, and in
// the demo view its figure: the tiles share the row by what their texts need.
class TileLayout : public test::PlatformTest {};

TEST_F(TileLayout, TilesShowTheirTextsWholeAtTheNarrowestWindow) {
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = signed_in(root);
  ASSERT_TRUE(root.resize(root.window()->minimumSize()));
  app.set_page_index(0);
  refresh_page(app, 0);
  settle(*platform_, root);
  QQuickItem *page = shown_page(root, 0);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(app.kpi_hours(), "—");
  for (const QSize size : {root.window()->minimumSize(), QSize(1440, 900), QSize(2560, 1440)}) {
    const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
    SCOPED_TRACE(size_name.toStdString());
    ASSERT_TRUE(root.resize(size));
    for (const bool demo : {false, true}) {
      SCOPED_TRACE(demo ? "demo view" : "normal view");
      app.set_demo_view(demo);
      EXPECT_TRUE(test::wait_until_laid_out(root.window()));
      // The demo view's larger figures leave the labels less room.
      EXPECT_EQ(elided_tile_texts(page, demo).join("\n").toStdString(), "");
      test::save_shot(root.window(), QString("tiles-%1-%2").arg(demo ? "demo" : "normal", size_name), 300);
    }
  }
}

// Single texts of the window at every size.
class PageLayout : public test::PlatformTest {};

// A tenant name of 5,000 characters ends in "…" in the header, and its tooltip stays a box of at most 480 px and
// eight lines inside the window at every size.
TEST_F(PageLayout, ALongTenantNameKeepsItsTooltipInsideTheWindow) {
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = signed_in(root);
  app.set_tenant_label(QString(5000, 'A'));
  for (const QSize size : {root.window()->minimumSize(), QSize(1440, 900), QSize(2560, 1440)}) {
    const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
    SCOPED_TRACE(size_name.toStdString());
    ASSERT_TRUE(root.resize(size));
    EXPECT_TRUE(test::wait_until_laid_out(root.window()));
    // The chip ends before the buttons (its elided line may reach a fraction of a pixel past its box).
    QQuickItem *label = root.find("tenantLabel");
    ASSERT_TRUE(label->property("truncated").toBool());
    EXPECT_EQ(label->property("lineCount").toInt(), 1);
    EXPECT_LE(label->property("contentWidth").toReal(), label->width() + 1);
    EXPECT_LE(root.find("tenantChip")->mapToScene(QPointF(root.find("tenantChip")->width(), 0)).x(),
              root.find("demoButton")->mapToScene(QPointF(0, 0)).x());
    QQuickItem *text = test::expect_capped_tooltip(root.window(), label, size);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->property("truncated").toBool());
    test::save_shot(root.window(), QString("tenant-tooltip-%1").arg(size_name), 700);
    QTest::mouseMove(root.window(), QPoint(size.width() / 2, size.height() / 2));
  }
}

// The status line after a download whose name and folder held line and paragraph separators is one line that
// ends in "…" inside the result page at every size.
TEST_F(PageLayout, ADownloadStatusIsOneLineInsideTheResultPage) {
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = signed_in(root);
  ASSERT_TRUE(root.resize(root.window()->minimumSize()));
  for (const Shown shown : {Shown{1, 0}, Shown{1, 1}, Shown{1, 2}, Shown{1, 3}}) {
    open(app, shown);
    settle(*platform_, root);
  }
  ASSERT_EQ(app.agents_subpage(), 3);
  QQuickItem *page = shown_page(root, 1);
  ASSERT_NE(page, nullptr);
  apply_artifact_downloaded(app, "md", 3,
                            "/home/u/下载\u2028旧的\u2029文件夹/" + QString("华东区域供应商年度框架合同续签").repeated(12).toStdString() +
                                "\u2028周报\u2029.md");
  for (const QSize size : {root.window()->minimumSize(), QSize(1440, 900), QSize(2560, 1440)}) {
    const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
    SCOPED_TRACE(size_name.toStdString());
    ASSERT_TRUE(root.resize(size));
    EXPECT_TRUE(test::wait_until_laid_out(root.window()));
    const QList<QQuickItem *> status = test::visible_items(page, "resultStatus");
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0]->property("lineCount").toInt(), 1);
    EXPECT_FALSE(status[0]->property("text").toString().contains(QChar(0x2028)));
    expect_page_holds(root, page, size);
    test::save_shot(root.window(), QString("download-status-%1").arg(size_name), 300);
  }
  app.set_agents_subpage(0);
}

// A search pasted over its limit is refused with a notice, and the placeholder of the empty field is not drawn
// over it, at every size.
TEST_F(PageLayout, ARefusedSearchShowsItsNoticeAlone) {
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  root.window()->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root.window()));
  signed_in(root);
  QQuickItem *input = root.find("navSearchInput");
  ASSERT_NE(input, nullptr);
  input->forceActiveFocus();
  QGuiApplication::clipboard()->setText(QString("差旅报销标准 abc ").repeated(20));
  QTest::keySequence(root.window(), QKeySequence::Paste);
  for (const QSize size : {root.window()->minimumSize(), QSize(1440, 900), QSize(2560, 1440)}) {
    const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
    SCOPED_TRACE(size_name.toStdString());
    ASSERT_TRUE(root.resize(size));
    EXPECT_TRUE(test::wait_until_laid_out(root.window()));
    EXPECT_EQ(input->property("text").toString(), "");
    QQuickItem *notice = test::find_item(input, "limitNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    QQuickItem *field = input->parentItem();
    EXPECT_EQ(overlapping_texts(field).join("\n").toStdString(), "");
    for (QQuickItem *placeholder : test::visible_items(root.window()->contentItem(), "HubSearchPlaceholder"))
      EXPECT_FALSE(seen_rect(placeholder).intersects(seen_rect(test::find_item(input, "limitNoticeText"))));
    test::save_shot(root.window(), QString("search-refused-%1").arg(size_name), 300);
  }
}


// What a list's row shows, each item in it with its place in the list's view, size, visibility, opacity, text
// and colour: one line an item, the row's own first.
QStringList row_picture(QQuickItem *view, QQuickItem *row) {
  QList<QQuickItem *> items{row};
  test::collect_items(row, items);
  QStringList out;
  for (QQuickItem *item : items) {
    const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
    QString line = QString("%1 %2 %3,%4 %5x%6 v%7 o%8")
                       .arg(item->metaObject()->className(), item->objectName())
                       .arg(r.x(), 0, 'f', 1)
                       .arg(r.y(), 0, 'f', 1)
                       .arg(r.width(), 0, 'f', 1)
                       .arg(r.height(), 0, 'f', 1)
                       .arg(item->isVisible())
                       .arg(item->opacity(), 0, 'f', 2);
    for (const char *name : {"text", "color"}) {
      const QVariant value = item->property(name);
      if (value.isValid()) line += QString(" %1=%2").arg(name, value.toString());
    }
    out.append(line);
  }
  return out;
}

// The rows `view` shows, in order, each as row_picture() sees it.
QStringList shown_rows(QQuickItem *view) {
  auto *content = view->property("contentItem").value<QQuickItem *>();
  QList<QQuickItem *> rows;
  for (QQuickItem *child : content->childItems()) {
    if (child->property("index").isValid() && child->isVisible() && !test::pooled_row(child)) rows.append(child);
  }
  std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
    return a->property("index").toInt() < b->property("index").toInt();
  });
  QStringList out;
  for (QQuickItem *row : rows) {
    out.append(QString("row %1").arg(row->property("index").toInt()));
    out += row_picture(view, row);
  }
  return out;
}

// The lines where `reused` and `made` differ, each pair as "reused: …" over "new: …", the first ten of them.
QString differing_lines(const QStringList &reused, const QStringList &made) {
  QStringList out;
  for (qsizetype i = 0; i < std::max(reused.size(), made.size()) && out.size() < 20; ++i) {
    const QString a = i < reused.size() ? reused[i] : QString("(none)");
    const QString b = i < made.size() ? made[i] : QString("(none)");
    if (a != b) out << "reused: " + a << "new:    " + b;
  }
  return out.join("\n");
}

// The list views of `page` that have more rows than they show, the way they scroll.
QList<QQuickItem *> scrolling_lists(QQuickItem *page) {
  QList<QQuickItem *> items, out;
  test::collect_items(page, items);
  for (QQuickItem *item : items) {
    if (!item->inherits("QQuickListView") || !item->isVisible()) continue;
    const bool across = item->property("orientation").toInt() == Qt::Horizontal;
    const qreal content = item->property(across ? "contentWidth" : "contentHeight").toReal();
    if (content > (across ? item->width() : item->height()) + 1) out.append(item);
  }
  return out;
}

// Each page opened in a window that has had no other size: at the narrowest window, the default one and
// 2560 x 1440, what the first layout shows is what the page shows once the window was resized away and back,
// text by text (place, width, and whether it ends in "…"), and a text with room beside it shows whole.
class FirstLayout : public test::PlatformTest, public ::testing::WithParamInterface<QSize> {};

// Each shown text of `page` as one line: its name, text, place, width and whether it ends in "…", sorted.
QStringList text_layout(QQuickItem *page) {
  QStringList out;
  for (QQuickItem *item : shown_texts(page)) {
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    out.append(QString("%1 \"%2\" %3,%4 %5 wide%6")
                   .arg(item->objectName(), item->property("text").toString().left(24))
                   .arg(r.x(), 0, 'f', 1)
                   .arg(r.y(), 0, 'f', 1)
                   .arg(r.width(), 0, 'f', 1)
                   .arg(item->property("truncated").toBool() ? " cut" : ""));
  }
  out.sort();
  return out;
}

TEST_P(FirstLayout, EveryPageIsRightAtItsFirstLayout) {
  const QSize size = GetParam();
  const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
  test::RootWindow root(size);
  ASSERT_NE(root.window(), nullptr);
  App &app = signed_in(root);
  ASSERT_EQ(root.window()->size(), size);
  for (const Shown shown : kShown) {
    const QString page_name =
        QString("page%1%2").arg(shown.page).arg(shown.subpage > 0 ? QString(".%1").arg(shown.subpage) : QString());
    SCOPED_TRACE((page_name + " at " + size_name).toStdString());
    open(app, shown);
    settle(*platform_, root);
    QQuickItem *page = shown_page(root, shown.page);
    ASSERT_NE(page, nullptr);
    const QStringList first = text_layout(page);
    test::save_shot(root.window(), QString("first-%1-%2").arg(page_name, size_name), 300);
    // The run id at the meta line's end is what the run lookup needs: with room beside it the line shows whole.
    if (shown.page == 1 && shown.subpage == 3) {
      const QList<QQuickItem *> meta = test::visible_items(page, "resultMeta");
      ASSERT_EQ(meta.size(), 1);
      EXPECT_FALSE(meta[0]->property("truncated").toBool()) << test::text_of(meta[0]).toStdString();
    }
    // The tiles scroll sideways where the page is narrower than they need: none shortens a text.
    if (shown.page == 0 || shown.page == 5) EXPECT_EQ(elided_tile_texts(page, false).join("\n").toStdString(), "");
    ASSERT_TRUE(root.resize(size.width() < 2000 ? QSize(2560, 1440) : QSize(1440, 900)));
    EXPECT_TRUE(test::wait_until_laid_out(root.window()));
    ASSERT_TRUE(root.resize(size));
    EXPECT_TRUE(test::wait_until_laid_out(root.window()));
    EXPECT_EQ(differing_lines(first, text_layout(page)).toStdString(), "");
  }
  app.set_agents_subpage(0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FirstLayout, ::testing::Values(QSize(1032, 728), QSize(1440, 900), QSize(2560, 1440)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                           return QString("w%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
                         });

// The flow list with the sample platform's long texts scrolls sideways: scrolled to its end each way, the last
// row ends above the sideways bar and the widest row where the vertical bar begins, and the bars' strips are
// filled with the card's colour, so no row is drawn through a handle.
class ListBars : public test::PlatformTest {};

TEST_F(ListBars, TheFlowListsBarsCoverNoRow) {
  sample::Fault long_texts;
  long_texts.path = "*";
  long_texts.long_texts = true;
  platform_->set_fault(long_texts);
  test::RootWindow root(QSize(1032, 728));
  ASSERT_NE(root.window(), nullptr);
  App &app = signed_in(root);
  platform_->set_list_rows(40);
  for (const QSize size : {QSize(1032, 728), QSize(1440, 900), QSize(2560, 1440)}) {
    const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
    SCOPED_TRACE(size_name.toStdString());
    ASSERT_TRUE(root.resize(size));
    open(app, Shown{2, 0});
    settle(*platform_, root);
    QQuickItem *list = test::find_item(shown_page(root, 2), "flowList");
    ASSERT_NE(list, nullptr);
    QQuickItem *across = test::find_item(list, "listScrollH");
    QQuickItem *down = test::find_item(list, "listScrollV");
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    if (size.width() == 1032) ASSERT_TRUE(across->isVisible() && across->property("overflows").toBool());
    ASSERT_TRUE(down->property("overflows").toBool());
    for (QQuickItem *bar : {across, down}) {
      if (!bar->property("overflows").toBool()) continue;
      auto *strip = bar->property("background").value<QQuickItem *>();
      ASSERT_NE(strip, nullptr);
      EXPECT_TRUE(strip->isVisible());
      EXPECT_EQ(strip->property("color").value<QColor>(), shown_page(root, 2)->findChild<QQuickItem *>("flowListPanel")
                                                              ->property("color").value<QColor>());
    }
    // The rows made at the end widen the content a turn later: scrolled again until the end holds.
    for (int round = 0; round < 3; ++round) {
      list->setProperty("contentY", std::max(0.0, list->property("contentHeight").toReal() +
                                                      list->property("bottomMargin").toReal() - list->height()));
      list->setProperty("contentX", std::max(0.0, list->property("contentWidth").toReal() - list->width()));
      EXPECT_TRUE(test::wait_until_laid_out(root.window()));
    }
    const QRectF bottom_bar = across->mapRectToScene(QRectF(0, 0, across->width(), across->height()));
    const QRectF side_bar = down->mapRectToScene(QRectF(0, 0, down->width(), down->height()));
    const QList<QQuickItem *> rows = test::list_rows(list);
    ASSERT_FALSE(rows.isEmpty());
    for (QQuickItem *row : rows) {
      const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
      if (across->property("overflows").toBool()) EXPECT_LE(r.bottom(), bottom_bar.top() + 0.5) << "row below the sideways bar";
      EXPECT_LE(r.right(), side_bar.left() + 0.5) << "row under the vertical bar";
    }
    test::save_shot(root.window(), QString("flow-bars-%1").arg(size_name), 300);
    list->setProperty("contentY", 0);
    list->setProperty("contentX", 0);
  }
}

// A press that brings a view (a page, a sub-page, a panel) where the pointer rests: the rest of that click burst
// lands on nothing, so a double click does what one click does. Every such press of the agents page, its
// sub-pages, the result's "更多" and the run query, each as one click and as a double click 80 and 300 ms apart
// (by the events' time stamps, which is what a double click is made of), the second press coming once the view
// is there; a button that stays after its press (the run query's) is still under the pointer once answered.
class ViewBurst : public test::PlatformTest {};

struct BurstCase {
  const char *name;
  std::vector<Shown> path;  // opened one after another before the press
  const char *target;       // the item pressed (its first visible one)
};

// What the window does after a press: where it is, what is open, and what it asked of the platform.
QStringList window_after(App &app, const sample::SamplePlatform &platform, std::size_t asked_before) {
  QStringList out = {QString("page %1, sub-page %2").arg(app.page_index()).arg(app.agents_subpage()),
                     QString("more %1, running %2").arg(app.result_more_expanded()).arg(app.task_running()),
                     "result status " + app.result_status(), "run status " + app.run_status()};
  const auto requests = platform.requests();
  for (std::size_t i = asked_before; i < requests.size(); ++i)
    out.append(QString::fromStdString(requests[i].method + " " + requests[i].path));
  return out;
}

TEST_F(ViewBurst, TheRestOfABurstDoesNotLandOnTheViewItBrought) {
  const std::vector<BurstCase> cases = {
      {"agent card", {{1, 0}}, "agentCardTouch"},
      {"template card", {{1, 0}, {1, 1}}, "templateCardTouch"},
      {"back to the agents", {{1, 0}, {1, 1}}, "backToAgentsButton"},
      {"back to the templates", {{1, 0}, {1, 1}, {1, 2}}, "backToTasksButton"},
      {"back from the result", {{1, 0}, {1, 1}, {1, 2}, {1, 3}}, "backButton"},
      {"more actions", {{1, 0}, {1, 1}, {1, 2}, {1, 3}}, "moreToggle"},
      {"run query", {{2, 0}}, "runQueryButton"},
  };
  test::RootWindow root(QSize(1032, 728));
  ASSERT_NE(root.window(), nullptr);
  App &app = signed_in(root);
  QQuickWindow *window = root.window();
  for (const BurstCase &c : cases) {
    SCOPED_TRACE(c.name);
    QStringList single;
    for (const int gap : {0, 80, 300}) {
      SCOPED_TRACE(gap == 0 ? std::string("one click") : std::to_string(gap) + " ms");
      app.set_result_more_expanded(false);
      app.set_run_query_lines({});
      app.set_run_query_id("run_seed_wait01");
      for (const Shown shown : c.path) {
        open(app, shown);
        settle(*platform_, root);
      }
      QQuickItem *page = shown_page(root, c.path.back().page);
      ASSERT_NE(page, nullptr);
      const QList<QQuickItem *> targets = test::visible_items(page, c.target);
      ASSERT_FALSE(targets.isEmpty()) << c.target;
      const QPoint at = targets[0]->mapToScene(QPointF(targets[0]->width() / 2, targets[0]->height() / 2)).toPoint();
      const std::size_t asked = platform_->requests().size();
      // Stamped well after any earlier click, so the first press starts a burst of its own.
      const int stamp = QTest::lastMouseTimestamp + 5000;
      QTest::lastMouseTimestamp = stamp;
      const QPointer<QQuickItem> pressed = targets[0];
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
      settle(*platform_, root);
      // A button that stays after its press stays under the pointer.
      if (!pressed.isNull() && pressed->isVisible()) {
        EXPECT_EQ(pressed->mapToScene(QPointF(pressed->width() / 2, pressed->height() / 2)).toPoint(), at);
      }
      if (gap > 0) {
        QTest::lastMouseTimestamp = stamp + gap;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        settle(*platform_, root);
      }
      const QStringList after = window_after(app, *platform_, asked);
      if (gap == 0) {
        single = after;
        test::save_shot(window, QString("burst-%1").arg(QString(c.name).replace(' ', '-')), 300);
      } else {
        EXPECT_EQ(after.join("\n").toStdString(), single.join("\n").toStdString());
      }
    }
  }
  app.set_result_more_expanded(false);
  app.set_agents_subpage(0);
}

class RowReuse : public test::PlatformTest {};

// Every list of every page, with 300 rows in each: a row that scrolled out of view and shows another row when it
// comes back shows exactly what a row made anew for it shows (texts, places, sizes, colours, what is hidden), the
// mouse resting over the list as when a user turns the wheel. Three offsets that are no whole number of the
// sample platform's repeated rows away from each other.
TEST_F(RowReuse, ARowShownAgainShowsWhatANewRowShows) {
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = signed_in(root);
  platform_->set_list_rows(300);
  int reused = 0;
  for (const Shown shown : kShown) {
    SCOPED_TRACE(QString("page%1.%2").arg(shown.page).arg(shown.subpage).toStdString());
    open(app, shown);
    settle(*platform_, root);
    QQuickItem *page = shown_page(root, shown.page);
    ASSERT_NE(page, nullptr);
    // Held so that a list that goes while it is scrolled is seen rather than read after it has gone.
    QList<QPointer<QQuickItem>> views;
    for (QQuickItem *view : scrolling_lists(page)) views.append(view);
    for (const QPointer<QQuickItem> &view : views) {
      ASSERT_FALSE(view.isNull()) << "a list of the page went while another list of it was scrolled";
      const QString name = view->objectName();
      SCOPED_TRACE(name.toStdString());
      const bool across = view->property("orientation").toInt() == Qt::Horizontal;
      const char *offset = across ? "contentX" : "contentY";
      const char *origin = across ? "originX" : "originY";
      const auto scroll_to = [&](qreal share) {
        ASSERT_FALSE(view.isNull()) << name.toStdString() << " went while it was scrolled";
        const qreal range = view->property(across ? "contentWidth" : "contentHeight").toReal() -
                            (across ? view->width() : view->height());
        view->setProperty(offset, view->property(origin).toReal() + range * share);
        EXPECT_TRUE(test::wait_until_laid_out(root.window()));
        ASSERT_FALSE(view.isNull()) << name.toStdString() << " went while it was scrolled";
      };
      const QPointF centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
      QTest::mouseMove(root.window(), centre.toPoint());
      for (const qreal share : {0.37, 0.51, 0.83}) {
        SCOPED_TRACE(share);
        view->setProperty("reuseItems", true);
        ASSERT_NO_FATAL_FAILURE(scroll_to(0));
        QList<QPointer<QQuickItem>> before;
        for (QQuickItem *child : view->property("contentItem").value<QQuickItem *>()->childItems()) before.append(child);
        ASSERT_NO_FATAL_FAILURE(scroll_to(share));
        const QStringList again = shown_rows(view);
        for (const auto &row : before) {
          if (!row.isNull() && !test::pooled_row(row) && row->property("index").isValid()) ++reused;
        }
        // Made anew: off to the far end and back with the pool out of use.
        view->setProperty("reuseItems", false);
        ASSERT_NO_FATAL_FAILURE(scroll_to(1));
        ASSERT_NO_FATAL_FAILURE(scroll_to(0));
        ASSERT_NO_FATAL_FAILURE(scroll_to(share));
        ASSERT_FALSE(again.isEmpty());
        EXPECT_EQ(differing_lines(again, shown_rows(view)).toStdString(), "");
      }
      view->setProperty("reuseItems", true);
    }
  }
  // The rows seen at the offsets were, many of them, rows shown at the top before.
  EXPECT_GT(reused, 50);
}

} // namespace
} // namespace vestria
