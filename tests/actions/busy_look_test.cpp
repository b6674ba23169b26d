// The shared button while its action's key is held: drawn dimmed (the face's and label's colours are gone from
// the screen), while a button of another key keeps its look; the caller's own busy state stops its clicks.
#include <gtest/gtest.h>

#include <QTest>

#include "ent-app/main/app/app.h"
#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

constexpr const char *kTwoButtons = R"(
import QtQuick
import Vestria
Item {
    property int clicks: 0
    property bool own_busy: false
    Rectangle { anchors.fill: parent; color: "#101014" }
    ActionButton {
        objectName: "held"; parts: "held"; x: 20; y: 20
        label: "搜索知识库"; action_key: "search_kb|报销"
        fill: Theme.accent; border_colour: Theme.accent; label_colour: Theme.on_accent
    }
    ActionButton {
        objectName: "other"; parts: "other"; x: 20; y: 80
        label: "刷新文档"; action_key: "refresh|3"
        fill: Theme.accent; border_colour: Theme.accent; label_colour: Theme.on_accent
        busy: parent.own_busy
        onClicked: parent.clicks++
    }
}
)";

TEST(BusyLook, AHeldKeyDimsItsButtonsOnly) {
  App &app = test::fresh_app();
  test::QmlItem view(kTwoButtons, true, QSize(320, 140));
  ASSERT_NE(view.window(), nullptr) << view.errors().toStdString();
  QQuickItem *held = view.find("held");
  QQuickItem *other = view.find("other");
  ASSERT_TRUE(held && other);
  ASSERT_TRUE(test::wait_for_frame(view.window()));
  const QColor gold = view.find("heldFace")->property("color").value<QColor>();
  const int idle_face = test::ink_pixels(held, gold, 6);
  const int other_face = test::ink_pixels(other, gold, 6);
  ASSERT_GT(idle_face, 100) << "the face is drawn in its colour";

  app.set_busy_actions({"search_kb|报销"});
  ASSERT_TRUE(test::wait_for_frame(view.window()));
  EXPECT_TRUE(held->property("busy_shown").toBool());
  EXPECT_DOUBLE_EQ(held->opacity(), 0.4);
  EXPECT_LT(test::ink_pixels(held, gold, 6), idle_face / 10) << "the held button is drawn dimmed";
  EXPECT_EQ(test::ink_pixels(other, gold, 6), other_face) << "another key's button keeps its look";
  test::save_shot(view.window(), "busy-look-held");

  // Held keys do not stop a click (the starter ignores the press); the caller's own busy state does.
  app.set_busy_actions({"refresh|3"});
  test::click(other);
  EXPECT_EQ(view.get("clicks").toInt(), 1);
  view.set("own_busy", true);
  test::click(other);
  EXPECT_EQ(view.get("clicks").toInt(), 1);
  app.set_busy_actions({});
  ASSERT_TRUE(test::wait_for_frame(view.window()));
  EXPECT_EQ(test::ink_pixels(held, gold, 6), idle_face) << "the look comes back with the key";
}

} // namespace
} // namespace vestria
