// The tooltip a text shows while the pointer rests on it, checked against the cap every tooltip keeps.
#pragma once

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>

#include "tests/common/test_support.h"

namespace vestria::test {

// Rests the pointer on `item` and waits for the tooltip it shows; checks that the tooltip is a box of at most
// 480 px and eight lines inside `window` (of `size`). Returns the tooltip's text item, or null.
inline QQuickItem *expect_capped_tooltip(QQuickWindow *window, QQuickItem *item, QSize size) {
  QTest::mouseMove(window, QPoint(2, 2));
  QTest::mouseMove(window, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  QQuickItem *tip = nullptr;
  const bool shown = wait_until([&] {
    QList<QQuickItem *> items;
    collect_items(window->contentItem(), items);
    for (QQuickItem *i : items) {
      if (i->inherits("QQuickPopupItem") && i->isVisible() && i->width() > 0) tip = i;
    }
    return tip != nullptr;
  }, 60000);
  EXPECT_TRUE(shown) << "no tooltip";
  if (!shown) return nullptr;
  const QRectF drawn = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
  EXPECT_LE(drawn.width(), 480);
  EXPECT_GE(drawn.left(), 0);
  EXPECT_LE(drawn.right(), size.width());
  EXPECT_GE(drawn.top(), 0);
  EXPECT_LE(drawn.bottom(), size.height());
  QQuickItem *text = find_item(tip, "textTipText");
  EXPECT_NE(text, nullptr);
  if (text != nullptr) {
    EXPECT_LE(text->property("lineCount").toInt(), 8);
  }
  return text;
}

} // namespace vestria::test
