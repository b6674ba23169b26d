/*
 * Checks the animated window backdrop: its layout at various window sizes, the artwork chosen per
 * skin, the timer-driven cycle, the embedded pictures and the drawn pixels. Tests of skin or
 * window wiring go through a full RootWindow, while the others load SkinBackdrop.qml alone in a
 * QmlItem and set its properties directly. Helpers reach into slots, the timer and gradients by
 * object name. Most cycle checks trigger the timer by hand so that steps are exact and immediate;
 * one test waits for real expiries. The render test switches animation off and waits for decoding
 * before it compares pictures.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJSValue>
#include <QQmlListReference>
#include <QQuickItem>

#include <algorithm>
#include <vector>

#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

using test::QmlItem;
using test::RootWindow;

// Returns the item a slot currently holds, not the slot itself. Null covers both a slot that holds
// nothing and a name that is not found. Slots fill and empty with width, skin and flags, so call
// this again after such a change instead of keeping the pointer.
QQuickItem *slot_item(const QmlItem &b, const char *slot) {
  QQuickItem *loader = b.find(slot);
  return loader == nullptr ? nullptr : loader->property("item").value<QQuickItem *>();
}

// Emits the timer's signal directly, so each call advances the backdrop without waiting 2.5 s, and
// does so whether or not the timer is running. The function must return void because ASSERT_NE
// does a bare return; that return leaves only this helper, and the calling test carries on.
void fire_timer(const QmlItem &b, int times) {
  QObject *timer = b.item()->findChild<QObject *>("backdropTimer");
  ASSERT_NE(timer, nullptr);
  for (int i = 0; i < times; ++i) QMetaObject::invokeMethod(timer, "triggered");
}

// A missing timer reads as not running, so a false result alone does not prove that the timer
// exists.
bool timer_running(const QmlItem &b) {
  QObject *timer = b.item()->findChild<QObject *>("backdropTimer");
  return timer != nullptr && timer->property("running").toBool();
}

// Lists the stop colours in declaration order, alpha included. A rectangle without a gradient
// object gives an empty list, which then fails the comparison with the expected stops instead of
// crashing.
std::vector<QColor> gradient_colours(QObject *rect) {
  std::vector<QColor> out;
  // Rectangle.gradient is a JS value (a Gradient object or a preset).
  QObject *gradient = rect->property("gradient").value<QJSValue>().toQObject();
  if (gradient == nullptr) return out;
  QQmlListReference stops(gradient, "stops");
  for (qsizetype i = 0; i < stops.count(); ++i) out.push_back(stops.at(i)->property("color").value<QColor>());
  return out;
}

TEST(Backdrop, PanelsAndSideArtWidthAtTheirEdges) {
  RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  root.app().set_skin_index(0);  // dragon artwork
  struct Case {
    int width;
    bool panels;
    double panel_width;  // also the root's side_art_width, which is 0 below 2000
  };
  // The expected widths fit 12.2 % of the window width held between 320 and 420. At 2000 that
  // share is 244, raised to 320; at 3000 it is 366; at 3440 it is 419.68; at 3444 it is 420.168,
  // cut to 420. The pairs 1999/2000 and 3440/3444 sit on either side of a change in the rule.
  const Case cases[] = {{1999, false, 0}, {2000, true, 320}, {3000, true, 366}, {3440, true, 419.68},
                        {3444, true, 420}, {3840, true, 420}};
  for (const Case &c : cases) {
    ASSERT_TRUE(root.resize(QSize(c.width, 1200))) << c.width;
    QQuickItem *backdrop = root.find("skinBackdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_DOUBLE_EQ(backdrop->width(), c.width);
    EXPECT_DOUBLE_EQ(backdrop->height(), 1200);
    EXPECT_NEAR(root.window()->property("side_art_width").toDouble(), c.panel_width, 1e-9) << c.width;
    EXPECT_EQ(backdrop->property("side_visible").toBool(), c.panels) << c.width;
    QQuickItem *left = root.find("BackdropLeftPanel");
    QQuickItem *right = root.find("BackdropRightPanel");
    EXPECT_EQ(left != nullptr, c.panels) << c.width;
    EXPECT_EQ(right != nullptr, c.panels) << c.width;
    // Below 2000 px both panels are rightly absent, and the checks above have already recorded a
    // mismatch, so only the geometry is skipped and the remaining widths still run.
    if (left == nullptr || right == nullptr) continue;
    EXPECT_NEAR(left->width(), c.panel_width, 1e-6) << c.width;
    EXPECT_NEAR(right->width(), c.panel_width, 1e-6) << c.width;
    EXPECT_DOUBLE_EQ(left->height(), 1200);
    EXPECT_DOUBLE_EQ(left->mapToItem(backdrop, QPointF(0, 0)).x(), 0);
    // The right panel must end flush with the window edge: at 3000 px it starts at 3000 - 366 =
    // 2634.
    EXPECT_NEAR(right->mapToItem(backdrop, QPointF(0, 0)).x(), c.width - c.panel_width, 1e-6) << c.width;
  }
  // The side-art width ignores the skin; the panels do not.
  root.app().set_skin_index(4);
  // The window is still 3840 px wide from the last case, so the width stays at its upper bound of
  // 420 although skin 4 has no artwork and therefore no panels.
  EXPECT_NEAR(root.window()->property("side_art_width").toDouble(), 420, 1e-9);
  EXPECT_EQ(root.find("BackdropLeftPanel"), nullptr);
}

TEST(Backdrop, ArtFollowsTheSkinRow) {
  RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  struct Case {
    int skin;
    int art;
    const char *image;  // centre artwork, or nullptr for none
  };
  // Skins 2 and 3 share one artwork, and indexes without artwork, including the negative one, give
  // art 0. The final return to skin 0 proves that the picture and the timer come back after a run
  // of skins without them.
  const Case cases[] = {{0, 1, "backdrop-dragon.jpg"}, {1, 2, "backdrop-flame.jpg"}, {2, 3, "backdrop-gold.jpg"},
                        {3, 3, "backdrop-gold.jpg"},   {4, 0, nullptr},             {11, 0, nullptr},
                        {12, 0, nullptr},              {-1, 0, nullptr},            {0, 1, "backdrop-dragon.jpg"}};
  for (const Case &c : cases) {
    root.app().set_skin_index(c.skin);
    QQuickItem *backdrop = root.find("skinBackdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->property("art").toInt(), c.art) << c.skin;
    QQuickItem *art = root.find("BackdropCentreArt");
    // Asserted rather than expected: once both sides agree, a found item guarantees that c.image
    // is not null when the URL is built from it below.
    ASSERT_EQ(art != nullptr, c.image != nullptr) << c.skin;
    if (art != nullptr) {
      EXPECT_EQ(art->property("source").toUrl(), QUrl(QString("qrc:/Vestria/assets/") + c.image)) << c.skin;
    }
    QObject *timer = backdrop->findChild<QObject *>("backdropTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->property("running").toBool(), c.art > 0) << c.skin;
  }
}

TEST(Backdrop, GeometryAt1440x900And2560x1440) {
  QmlItem b("SkinBackdrop.qml");
  ASSERT_NE(b.item(), nullptr) << b.errors().toStdString();
  QQuickItem *glow = b.find("backdropGlow");
  ASSERT_NE(glow, nullptr);
  // At 1440 x 900 and step 0 the numbers follow from the size: x = 1440 * 0.3 + 0.14 * 180 =
  // 457.2, y = 900 * 0.1, width = 1440 * 0.44 and height = 900 * 0.62. The corner radius is half
  // the width. The 0.14 is the glow value of step 0, so x shifts as the cycle runs.
  EXPECT_NEAR(glow->x(), 457.2, 1e-9);
  EXPECT_NEAR(glow->y(), 90, 1e-9);
  EXPECT_NEAR(glow->width(), 633.6, 1e-9);
  EXPECT_NEAR(glow->height(), 558, 1e-9);
  EXPECT_NEAR(glow->property("corner_radius").toDouble(), 316.8, 1e-9);
  EXPECT_NEAR(glow->opacity(), 0.14, 1e-6);
  QQuickItem *art = slot_item(b, "backdropCentreArtSlot");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->position(), QPointF(0, 0));
  EXPECT_NEAR(art->width(), 1440, 1e-9);
  // The artwork is 4 % taller than the backdrop (900 * 1.04 = 936), so the root must clip the
  // overhang, as checked below.
  EXPECT_NEAR(art->height(), 936, 1e-9);
  EXPECT_NEAR(art->opacity(), 0.6, 1e-6);
  EXPECT_EQ(art->property("fillMode").toInt(), 2);  // Image.PreserveAspectCrop
  // The 3840 x 2160 artwork is decoded off the UI thread at the size it is drawn, whatever the screen's size.
  EXPECT_TRUE(art->property("asynchronous").toBool());
  EXPECT_EQ(art->property("sourceSize").toSize(), QSize(1440, 936));
  EXPECT_TRUE(b.item()->clip());
  EXPECT_EQ(b.get("color").value<QColor>(), QColor("#08080A"));
  EXPECT_EQ(slot_item(b, "backdropLeftPanelSlot"), nullptr);

  b.resize(QSize(2560, 1440));
  // Both glow sizes reach their caps here: 2560 * 0.44 = 1126.4 is held to 760, and 1440 * 0.62 =
  // 892.8 to 620. The glow and art pointers date from before the resize, so those items have to
  // survive it.
  EXPECT_NEAR(glow->width(), 760, 1e-9);
  EXPECT_NEAR(glow->height(), 620, 1e-9);
  EXPECT_NEAR(glow->x(), 793.2, 1e-9);
  EXPECT_NEAR(glow->y(), 144, 1e-9);
  QQuickItem *left = slot_item(b, "backdropLeftPanelSlot");
  QQuickItem *right = slot_item(b, "backdropRightPanelSlot");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_NEAR(left->width(), 320, 1e-9);
  EXPECT_NEAR(right->x(), 2240, 1e-9);
  EXPECT_NEAR(left->height(), 1440, 1e-9);
  // Once the new size has held, the artwork is decoded again at it.
  ASSERT_TRUE(test::wait_until([&] { return art->property("sourceSize").toSize() == QSize(2560, 1498); }, 60000))
      << art->property("sourceSize").toSize().width();
  EXPECT_NEAR(art->width(), 2560, 1e-9);
}

TEST(Backdrop, PanelFadesFaceTheMiddleAndGlowsPulse) {
  QmlItem b("SkinBackdrop.qml");
  ASSERT_NE(b.item(), nullptr) << b.errors().toStdString();
  b.resize(QSize(2560, 1440));
  QQuickItem *left = slot_item(b, "backdropLeftPanelSlot");
  QQuickItem *right = slot_item(b, "backdropRightPanelSlot");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // Left panel: fade on its right edge; right panel (mirrored): on its left edge.
  EXPECT_EQ(test::find_item(left, "BackdropVariantA"), nullptr);
  EXPECT_EQ(test::find_item(right, "BackdropVariantB"), nullptr);
  QQuickItem *fade_left = test::find_item(left, "BackdropVariantB");
  QQuickItem *fade_right = test::find_item(right, "BackdropVariantA");
  ASSERT_NE(fade_left, nullptr);
  ASSERT_NE(fade_right, nullptr);
  EXPECT_NEAR(fade_left->mapToItem(left, QPointF(0, 0)).x(), 260, 1e-9);
  EXPECT_NEAR(fade_right->mapToItem(right, QPointF(0, 0)).x(), 0, 1e-9);
  EXPECT_NEAR(fade_left->width(), 60, 1e-9);
  EXPECT_NEAR(fade_left->height(), 1440, 1e-9);
  // The stops run from left to right in the base colour (8, 8, 10), so each panel dissolves into
  // the background towards the middle of the window. The right panel's list is the exact reverse
  // of the left one's.
  const std::vector<QColor> b_stops{QColor(8, 8, 10, 0), QColor(8, 8, 10, 107), QColor(8, 8, 10, 240)};
  const std::vector<QColor> a_stops{QColor(8, 8, 10, 240), QColor(8, 8, 10, 107), QColor(8, 8, 10, 0)};
  EXPECT_EQ(gradient_colours(fade_left), b_stops);
  EXPECT_EQ(gradient_colours(fade_right), a_stops);

  QQuickItem *panel_glow = test::find_item(left, "backdropPanelGlow");
  QQuickItem *panel_art = test::find_item(left, "backdropPanelArt");
  ASSERT_NE(panel_glow, nullptr);
  ASSERT_NE(panel_art, nullptr);
  EXPECT_NEAR(panel_art->opacity(), 0.62, 1e-6);
  // The panel glow is placed by fractions of its own panel, not of the window: 320 * 0.18 = 57.6
  // from the left and 1440 * 0.16 = 230.4 from the top.
  EXPECT_NEAR(panel_glow->x(), 320 * 0.18, 1e-9);
  EXPECT_NEAR(panel_glow->y(), 1440 * 0.16, 1e-9);
  EXPECT_NEAR(panel_glow->width(), 320 * 0.64, 1e-9);
  EXPECT_NEAR(panel_glow->height(), 1440 * 0.7, 1e-9);
  EXPECT_NEAR(panel_glow->opacity(), 0.1, 1e-6);
  fire_timer(b, 2);  // frame 1: odd parity
  // Read without waiting, so the opacity has to jump from 0.1 to 0.26 with the frame's parity
  // rather than fade over time.
  EXPECT_NEAR(panel_glow->opacity(), 0.26, 1e-6);
  EXPECT_EQ(panel_glow->property("centre_color").value<QColor>(), QColor(0xFF, 0xD9, 0xA8, 85));
}

TEST(Backdrop, ShadeAndGlowColoursCarryTheirAlpha) {
  QmlItem b("SkinBackdrop.qml");
  ASSERT_NE(b.item(), nullptr) << b.errors().toStdString();
  QQuickItem *shade = b.find("backdropShade");
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(gradient_colours(shade), (std::vector<QColor>{QColor(7, 6, 10, 82), QColor(7, 6, 10, 26),
                                                          QColor(7, 6, 10, 184), QColor(7, 6, 10, 238)}));
  EXPECT_EQ(shade->size(), QSizeF(1440, 900));
  QQuickItem *glow = b.find("backdropGlow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->property("centre_color").value<QColor>(), QColor(0xFF, 0xD9, 0xA8, 96));
  // Drawing order: base children are art, left, right, shade, glow. A slot's item stands just before its slot.
  const QList<QQuickItem *> kids = b.item()->childItems();
  QStringList names;
  for (QQuickItem *k : kids) {
    // A child is left out of the names when some sibling slot holds it as its item. Empty slots
    // hold null and match nothing, so the list shows the fixed children only, the two panel slots
    // among them even though no panel exists at this width.
    const bool held = std::any_of(kids.begin(), kids.end(), [k](QQuickItem *s) {
      return s->property("item").value<QQuickItem *>() == k;
    });
    if (!held) names << k->objectName();
  }
  QQuickItem *art = slot_item(b, "backdropCentreArtSlot");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(kids.indexOf(art) + 1, kids.indexOf(b.find("backdropCentreArtSlot")));
  EXPECT_EQ(names, (QStringList{"backdropCentreArtSlot", "backdropLeftPanelSlot", "backdropRightPanelSlot",
                                "backdropShade", "backdropGlow"}));
}

TEST(Backdrop, OneCycleOfEightSteps) {
  QmlItem b("SkinBackdrop.qml");
  ASSERT_NE(b.item(), nullptr) << b.errors().toStdString();
  b.resize(QSize(2560, 1440));
  QObject *timer = b.item()->findChild<QObject *>("backdropTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->property("running").toBool());
  EXPECT_EQ(timer->property("interval").toInt(), 2500);
  EXPECT_TRUE(timer->property("repeat").toBool());
  // The frame is step / 2 in whole numbers, so it changes on entering an even step. The glow
  // changes on entering an odd step and again on the wrap from 7 to 0. Step 5, for example, has
  // frame 2 and glow 0.33, which puts the glow at x = 768 + 59.4 = 827.4.
  const int frames[] = {0, 0, 1, 1, 2, 2, 3, 3};
  const double glows[] = {0.14, 0.2, 0.2, 0.27, 0.27, 0.33, 0.33, 0.24};
  QQuickItem *glow = b.find("backdropGlow");
  for (int step = 0; step < 8; ++step) {
    EXPECT_EQ(b.get("step").toInt(), step);
    EXPECT_EQ(b.get("side_frame").toInt(), frames[step]) << step;
    EXPECT_NEAR(b.get("glow").toDouble(), glows[step], 1e-9) << step;
    EXPECT_NEAR(glow->x(), 2560 * 0.3 + glows[step] * 180, 1e-9) << step;
    const QString n = QString::number(frames[step]);
    EXPECT_EQ(b.get("left_image").toUrl(), QUrl("qrc:/Vestria/assets/side-left-" + n + ".jpg")) << step;
    EXPECT_EQ(b.get("right_image").toUrl(), QUrl("qrc:/Vestria/assets/side-right-" + n + ".jpg")) << step;
    QQuickItem *right = slot_item(b, "backdropRightPanelSlot");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->property("side_image").toUrl(), b.get("right_image").toUrl());
    EXPECT_EQ(right->property("frame_parity").toDouble(), frames[step] % 2) << step;
    // Fired after the checks, so the eighth pass takes step 7 back to 0, which the line after the
    // loop confirms.
    fire_timer(b, 1);
  }
  EXPECT_EQ(b.get("step").toInt(), 0) << "eight expiries make one cycle";
}

TEST(Backdrop, StepIsFrozenWithMotionOffOrASolidSkin) {
  QmlItem b("SkinBackdrop.qml");
  ASSERT_NE(b.item(), nullptr) << b.errors().toStdString();
  b.resize(QSize(2560, 1440));
  // Step 5 is away from the start, so a cycle that restarted instead of pausing would show up as
  // step 0 in the checks below.
  fire_timer(b, 5);
  ASSERT_EQ(b.get("step").toInt(), 5);

  b.set("motion", false);
  EXPECT_FALSE(timer_running(b));
  EXPECT_EQ(b.get("step").toInt(), 5);
  EXPECT_EQ(b.get("side_frame").toInt(), 2);
  EXPECT_NEAR(b.get("glow").toDouble(), 0.33, 1e-9);
  EXPECT_NE(slot_item(b, "backdropCentreArtSlot"), nullptr) << "artwork and panels stay, frozen";
  EXPECT_NE(slot_item(b, "backdropLeftPanelSlot"), nullptr);
  b.set("motion", true);
  EXPECT_TRUE(timer_running(b));
  EXPECT_EQ(b.get("step").toInt(), 5);

  b.set("art", 0);
  EXPECT_FALSE(timer_running(b));
  EXPECT_EQ(slot_item(b, "backdropCentreArtSlot"), nullptr);
  EXPECT_EQ(slot_item(b, "backdropLeftPanelSlot"), nullptr);
  EXPECT_EQ(slot_item(b, "backdropRightPanelSlot"), nullptr);
  QQuickItem *glow = b.find("backdropGlow");
  EXPECT_NEAR(glow->opacity(), 0.33, 1e-6) << "the glow keeps the frozen step";
  EXPECT_NEAR(glow->x(), 2560 * 0.3 + 0.33 * 180, 1e-9);
  b.set("art", 2);
  EXPECT_TRUE(timer_running(b));
  EXPECT_EQ(b.get("step").toInt(), 5);
  // A panel that comes back shows the current frame at once.
  QQuickItem *left = slot_item(b, "backdropLeftPanelSlot");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->property("side_image").toUrl(), QUrl("qrc:/Vestria/assets/side-left-2.jpg"));
  // The width and the artwork still allow panels here, so their absence comes from this flag
  // alone.
  b.set("side_layers_enabled", false);
  EXPECT_EQ(slot_item(b, "backdropLeftPanelSlot"), nullptr);
}

TEST(Backdrop, TimerExpiresEvery2500msOnlyWhileRunning) {
  QmlItem b("SkinBackdrop.qml");
  ASSERT_NE(b.item(), nullptr) << b.errors().toStdString();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(test::wait_until([&] { return b.get("step").toInt() == 1; }, 60000));
  // Only a lower bound is checked, since a loaded machine may be late by any amount. The 100 ms of
  // slack covers the clock starting after the item, and its timer, were created.
  EXPECT_GE(clock.elapsed(), 2400);
  b.set("motion", false);
  // Longer than one 2500 ms period, so a timer that was still running would have advanced the
  // step.
  QTest::qWait(2800);
  EXPECT_EQ(b.get("step").toInt(), 1) << "no expiry while motion is off";
  b.set("motion", true);
  clock.restart();
  ASSERT_TRUE(test::wait_until([&] { return b.get("step").toInt() == 2; }, 60000));
  EXPECT_GE(clock.elapsed(), 2400) << "the first expiry after a restart comes a full period later";
}

// The artwork is embedded with the sizes and JPEG kinds the backdrop and the splash expect.
TEST(Backdrop, EmbeddedArtwork) {
  struct Asset {
    const char *name;
    QSize size;
    int sof;  // JPEG start-of-frame marker: 0xC0 baseline, 0xC2 progressive
  };
  std::vector<Asset> assets{{"backdrop-dragon.jpg", {3840, 2160}, 0xC2},
                            {"backdrop-flame.jpg", {3840, 2160}, 0xC2},
                            {"backdrop-gold.jpg", {3840, 2160}, 0xC2},
                            {"splash.jpg", {1600, 900}, 0xC0},
                            {"skin-preview-dragon.jpg", {640, 360}, 0xC0},
                            {"skin-preview-flame.jpg", {640, 360}, 0xC0},
                            {"skin-preview-gold.jpg", {640, 360}, 0xC0}};
  static const char *kSideNames[] = {"side-left-0.jpg",  "side-left-1.jpg",  "side-left-2.jpg",  "side-left-3.jpg",
                                     "side-right-0.jpg", "side-right-1.jpg", "side-right-2.jpg", "side-right-3.jpg"};
  for (const char *n : kSideNames) assets.push_back({n, {720, 1280}, 0xC0});
  qint64 total = 0;
  for (const Asset &a : assets) {
    QFile f(QString(":/Vestria/assets/") + a.name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << a.name;
    const QByteArray bytes = f.readAll();
    total += bytes.size();
    QImage img;
    ASSERT_TRUE(img.loadFromData(bytes)) << a.name;
    EXPECT_EQ(img.size(), a.size) << a.name;
    EXPECT_FALSE(img.hasAlphaChannel()) << a.name;
    if (a.sof != 0) {
      // The first start-of-frame marker tells baseline from progressive.
      int sof = 0;
      // Walks the JPEG segments from just behind the two-byte start-of-image marker. A byte other
      // than 0xFF where a marker belongs, or the end of the data, stops the walk with sof at 0,
      // and the comparison below then fails.
      for (qsizetype i = 2; i + 3 < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) != 0xFF) break;
        const int marker = static_cast<unsigned char>(bytes[i + 1]);
        // Start-of-frame markers lie in 0xC0 to 0xCF, but 0xC4, 0xC8 and 0xCC in that range do not
        // start a frame: 0xC4, for instance, introduces Huffman tables and may come before the
        // frame header.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
          sof = marker;
          break;
        }
        // The big-endian length counts its own two bytes but not the marker's two, hence the extra
        // 2 in the step. A segment FF E0 00 10 at offset 2 has length 16, so the next marker is at
        // 20.
        const int len = (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
        i += 2 + len;
      }
      EXPECT_EQ(sof, a.sof) << a.name;
      EXPECT_TRUE(img.isGrayscale() == false) << a.name;
    }
  }
  EXPECT_LT(total, 12 * 1024 * 1024);
}

// What the window shows: the panels draw only in their strips, and only from 2000 px on; art 0 shows none.
TEST(BackdropRender, PanelsDrawOnlyInTheirStrips) {
  QmlItem b("SkinBackdrop.qml", true, QSize(2560, 1440));
  ASSERT_NE(b.item(), nullptr) << b.errors().toStdString();
  // The timer moves the glow every 2.5 s; stopped, every grab below shows the same step.
  b.set("motion", false);
  // The centre artwork loads asynchronously. Without this wait it could appear between the two
  // grabs and count as a difference made by the panels.
  ASSERT_TRUE(test::wait_until_pictures_decoded(b.item()));
  const QImage with_panels = b.grab();
  b.set("side_layers_enabled", false);
  const QImage without = b.grab();
  ASSERT_EQ(with_panels.size(), without.size());
  // Grabbed pictures may have more pixels than the item has units. With a picture 5120 wide the
  // factor is 2, and x = 316 reads pixel 632.
  const double sx = with_panels.width() / 2560.0;
  // Counts differing samples on a grid of 8 by 40 units, with x1 excluded. Either strip gives 40
  // columns by 34 rows, 1360 samples, of which more than 100 must differ.
  auto differs_in = [&](int x0, int x1) {
    int changed = 0;
    for (int y = 40; y < 1400; y += 40) {
      for (int x = x0; x < x1; x += 8) {
        if (with_panels.pixel(int(x * sx), int(y * sx)) != without.pixel(int(x * sx), int(y * sx))) ++changed;
      }
    }
    return changed;
  };
  EXPECT_GT(differs_in(0, 316), 100) << "left strip";
  EXPECT_GT(differs_in(2244, 2560), 100) << "right strip";
  // The panels end at 320 and start again at 2240; the range stays 10 units clear of both edges.
  EXPECT_EQ(differs_in(330, 2230), 0) << "the middle shows no panel";

  b.resize(QSize(1999, 1000));
  // Enabled again so that the width of 1999 is the only thing keeping the panels away; otherwise
  // the comparison below would prove nothing.
  b.set("side_layers_enabled", true);
  // The resize asks the centre artwork for a new decode once it has held 300 ms: grab once two grabs further
  // apart than that agree.
  QImage narrow_on;
  ASSERT_TRUE(test::wait_until([&] {
    if (!test::wait_until_pictures_decoded(b.item())) return false;
    const QImage first = b.grab();
    QTest::qWait(400);
    if (!test::wait_until_pictures_decoded(b.item()) || b.grab() != first) return false;
    narrow_on = first;
    return true;
  }, 20000));
  b.set("side_layers_enabled", false);
  EXPECT_EQ(narrow_on, b.grab()) << "no panels below 2000 px";

  // A solid skin shows base, shade and glow only: a smooth, dark picture.
  b.set("art", 0);
  const QImage solid = b.grab();
  const double s = solid.width() / 1999.0;
  const QColor corner = solid.pixelColor(int(20 * s), int(980 * s));
  EXPECT_LE(corner.red(), 10);
  // Aims at the middle of the glow. Its left edge is 1999 * 0.3 + 0.14 * 180, as the step is still
  // 0, and its top is 1000 * 0.1. Its size is 760 x 620, so half of that, 380 and 310, is added,
  // giving about (1005, 410).
  const QColor glow_centre = solid.pixelColor(int((1999 * 0.3 + 25.2 + 380) * s), int((100 + 310) * s));
  EXPECT_GT(glow_centre.red(), corner.red()) << "the glow brightens the upper middle";
}

} // namespace
} // namespace vestria
