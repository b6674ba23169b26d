/*
 * Checks the splash panel both on its own, created with a version the test supplies, and inside
 * the root window, which supplies the version itself. Items are looked up by name and read through
 * their properties, so renaming an item or changing a text, colour or size in the QML means
 * changing the expectations here. Each test builds its own fixture, so no state passes from one to
 * the next. Loading is asserted before items are read, because the later lines dereference what
 * was found.
 */
#include <gtest/gtest.h>

#include <QQuickItem>

#include <vestria/settings.h>

#include "tests/common/qml_fixture.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

using test::QmlItem;
using test::RootWindow;

using test::text_of;

TEST(Splash, TextsFollowTheVersionInput) {
  QmlItem splash("SplashBrand.qml", false, QSize(1440, 900), {{"version", "1.2.3"}});
  ASSERT_NE(splash.item(), nullptr) << splash.errors().toStdString();
  EXPECT_EQ(text_of(splash.find("splashStatus")), "v1.2.3 · 正在启动企业工作台…");
  // Set after loading, so the status must be a live binding: the same item goes from v1.2.3 to
  // v0.9.0.
  splash.set("version", "0.9.0");
  EXPECT_EQ(text_of(splash.find("splashStatus")), "v0.9.0 · 正在启动企业工作台…");
  EXPECT_EQ(text_of(splash.find("splashName")), "岚序·云衡");
  EXPECT_EQ(text_of(splash.find("splashTagline")), "diva · 企业 AI 智能体平台");
  EXPECT_EQ(text_of(test::find_item(splash.find("splashBrandMark"), "brandMarkGlyph")), "翎");
}

TEST(Splash, RootBindsTheWindowsVersion) {
  RootWindow root(QSize(1440, 900), false);
  ASSERT_NE(root.window(), nullptr);
  ASSERT_EQ(root.app().screen(), ScreenId::Splash);
  // Built from settings::kVersion, so a new version number needs no edit here.
  EXPECT_EQ(text_of(root.find("splashStatus")), "v" + QString::fromUtf8(settings::kVersion) + " · 正在启动企业工作台…");
  root.app().set_screen(ScreenId::Workspace);
  // There is no wait after the switch: the status item must be out of reach as soon as set_screen
  // returns.
  EXPECT_EQ(root.find("splashStatus"), nullptr);
}

TEST(Splash, GeometryAt1440x900) {
  QmlItem splash("SplashBrand.qml", false, QSize(1440, 900), {{"version", "1.2.3"}});
  ASSERT_NE(splash.item(), nullptr) << splash.errors().toStdString();
  QQuickItem *art = splash.find("splashArt");
  QQuickItem *bar = splash.find("splashBar");
  QQuickItem *mark = splash.find("splashBrandMark");
  QQuickItem *name = splash.find("splashName");
  QQuickItem *status = splash.find("splashStatus");
  QQuickItem *tagline = splash.find("splashTagline");
  // One missing item stops the test here, before the lines below dereference it.
  ASSERT_TRUE(art && bar && mark && name && status && tagline);
  EXPECT_EQ(splash.get("color").value<QColor>(), QColor("#08080A"));
  // The art spans y 32 to 868 and the bar starts at 836, so the art runs 32 px beneath the
  // translucent bar.
  EXPECT_EQ(QRectF(art->position(), art->size()), QRectF(0, 32, 1440, 836));
  EXPECT_EQ(art->property("fillMode").toInt(), 2);  // Image.PreserveAspectCrop
  EXPECT_EQ(QRectF(bar->position(), bar->size()), QRectF(0, 836, 1440, 64));
  EXPECT_EQ(bar->property("color").value<QColor>(), QColor(0, 0, 0, 170));
  EXPECT_DOUBLE_EQ(mark->width(), 26);
  EXPECT_EQ(mark->mapToItem(bar, QPointF(0, 0)), QPointF(29, 1)) << "26 px mark centred in the 28 px cell at 28, 0";
  EXPECT_DOUBLE_EQ(name->mapToItem(bar, QPointF(0, 0)).x(), 28 + 28 + 10);
  EXPECT_DOUBLE_EQ(name->height(), 64);
  // The name's measured width is part of the sum, so the check holds whatever font draws the name.
  EXPECT_DOUBLE_EQ(status->mapToItem(bar, QPointF(0, 0)).x(), 28 + 28 + 10 + name->width() + 10);
  EXPECT_DOUBLE_EQ(tagline->mapToItem(bar, QPointF(tagline->width(), 0)).x(), 1440 - 28);
  EXPECT_EQ(status->property("color").value<QColor>(), QColor("#D9A85C"));
  EXPECT_EQ(tagline->property("color").value<QColor>(), QColor("#615A51"));
  EXPECT_EQ(name->property("color").value<QColor>(), QColor("#ECE5D5"));

  // The bar follows the window's bottom edge.
  splash.resize(QSize(1000, 700));
  EXPECT_EQ(QRectF(bar->position(), bar->size()), QRectF(0, 636, 1000, 64));
  // The art's height is the window's less 64: 900 gives 836, 700 gives 636.
  EXPECT_EQ(QRectF(art->position(), art->size()), QRectF(0, 32, 1000, 636));
}

// While the splash shows nothing beneath it can be clicked, hovered or scrolled, and the keys still reach the
// handler of the focus scope around it.
TEST(Splash, TakesThePointerButNotTheKeys) {
  // Siblings stack in the order they are declared, so the splash lies over the MouseArea, whose
  // counters move only if an event gets through.
  QmlItem scene(
      "import QtQuick\nimport Vestria\n"
      "FocusScope {\n"
      "  id: keys\n"
      "  property int clicks: 0\n"
      "  property int wheels: 0\n"
      "  property int presses: 0\n"
      "  property bool hovered: beneath.containsMouse\n"
      "  focus: true\n"
      "  Keys.onPressed: function (e) { presses++; e.accepted = true }\n"
      "  MouseArea { id: beneath; anchors.fill: parent; hoverEnabled: true; onClicked: keys.clicks++;\n"
      "              onWheel: keys.wheels++ }\n"
      "  SplashBrand { anchors.fill: parent; version: \"9.9.9\" }\n"
      "}",
      true, QSize(800, 600));
  ASSERT_NE(scene.item(), nullptr) << scene.errors().toStdString();
  scene.item()->forceActiveFocus();
  QQuickWindow *w = scene.window();
  QTest::mouseMove(w, QPoint(400, 300));
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(400, 300));
  QTest::mouseClick(w, Qt::RightButton, {}, QPoint(100, 580));  // on the bar
  QWheelEvent wheel(QPointF(400, 300), w->mapToGlobal(QPointF(400, 300)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers before it returns, so the counters can be read straight away.
  QCoreApplication::sendEvent(w, &wheel);
  EXPECT_EQ(scene.get("clicks").toInt(), 0);
  EXPECT_EQ(scene.get("wheels").toInt(), 0);
  EXPECT_FALSE(scene.get("hovered").toBool());
  // The keys come after the clicks, so a click that had moved the focus out of the scope would
  // leave presses below 2.
  QTest::keyClick(w, Qt::Key_Down);
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(scene.get("presses").toInt(), 2);
  EXPECT_TRUE(scene.item()->hasActiveFocus()) << "a click on the splash does not take the focus";
}

} // namespace
} // namespace vestria
