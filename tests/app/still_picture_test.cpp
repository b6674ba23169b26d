#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>

#include "ent-app/main/app/still_picture.h"
#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

using test::QmlItem;

TEST(StillPicture, DecodeSizeFollowsTheFillMode) {
  struct Case {
    QSize stored, requested;
    int fill;
    QSize expected;
  };
  const Case cases[] = {
      {{3840, 2160}, {1440, 936}, 2, {1664, 936}},   // crop: covers the requested size
      {{3840, 2160}, {1440, 936}, 0, {1440, 810}},   // otherwise: fits inside it
      {{3840, 2160}, {1440, 0}, 2, {1440, 810}},     // one side set: scaled by it
      {{3840, 2160}, {0, 1080}, 0, {1920, 1080}},
      {{3840, 2160}, {0, 0}, 2, {3840, 2160}},       // none set: as stored
      {{800, 600}, {1600, 1200}, 2, {800, 600}},     // never decoded larger than stored
      {{0, 0}, {1440, 936}, 2, {0, 0}},              // unreadable: nothing to scale
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StillPicture::decode_size(c.stored, c.requested, c.fill), c.expected)
        << c.stored.width() << "x" << c.stored.height() << " -> " << c.requested.width() << "x"
        << c.requested.height() << " fill " << c.fill;
  }
}

// Cropped, only the centred part drawn is kept (as the node picks it: whole texels, the odd one on the far side).
TEST(StillPicture, CropKeepsTheCentredPartDrawn) {
  struct Case {
    QSize decoded, requested;
    int fill;
    QRect expected;
  };
  const Case cases[] = {
      {{1664, 936}, {1440, 936}, 2, {112, 0, 1440, 936}},
      {{1849, 1040}, {1000, 1040}, 2, {425, 0, 1000, 1040}},  // odd margin: rounded up
      {{1000, 1500}, {1000, 1000}, 2, {0, 250, 1000, 1000}},
      {{1440, 810}, {1440, 936}, 0, {0, 0, 1440, 810}},       // not cropped: kept whole
      {{1664, 936}, {1440, 0}, 2, {0, 0, 1664, 936}},         // one side set: nothing to crop
      {{800, 600}, {1600, 1200}, 2, {0, 0, 800, 600}},        // smaller than asked: kept whole
  };
  for (const Case &c : cases)
    EXPECT_EQ(StillPicture::crop_rect(c.decoded, c.requested, c.fill), c.expected)
        << c.decoded.width() << "x" << c.decoded.height() << " -> " << c.requested.width() << "x"
        << c.requested.height();
}

// Drawn in the window as an Image draws the same picture (the left half), after which only its texture holds
// the picture; a new source replaces it and an unreadable one shows nothing.
TEST(StillPicture, DrawsAsAnImageAndKeepsNoDecodedCopy) {
  QmlItem p(R"(
import QtQuick
import Vestria
Rectangle {
    color: "#08080A"
    Image {
        objectName: "image"
        width: 320; height: 400
        fillMode: Image.PreserveAspectCrop
        source: "qrc:/Vestria/assets/backdrop-gold.jpg"
        sourceSize: Qt.size(320, 400)
        asynchronous: true
    }
    StillPicture {
        objectName: "picture"
        x: 320; width: 320; height: 400
        fillMode: Image.PreserveAspectCrop
        source: "qrc:/Vestria/assets/backdrop-gold.jpg"
        sourceSize: Qt.size(320, 400)
    }
})",
            true, QSize(640, 400));
  ASSERT_NE(p.item(), nullptr) << p.errors().toStdString();
  ASSERT_NE(p.window(), nullptr);
  auto *picture = qobject_cast<StillPicture *>(p.find("picture"));
  QQuickItem *image = p.find("image");
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(test::wait_until([&] { return picture->status() == 1 && image->property("status").toInt() == 1; },
                               10000))
      << picture->status();
  ASSERT_TRUE(test::wait_for_frame(p.window()));
  EXPECT_FALSE(picture->holds_decoded_image());
  // Samples of the right half that differ from the left half's, and that show the background.
  auto compare = [&](int &differ, int &background) {
    const QImage frame = p.grab();
    differ = background = 0;
    for (int y = 2; y < 398; y += 6) {
      for (int x = 2; x < 318; x += 6) {
        const QColor a = frame.pixelColor(x, y), b = frame.pixelColor(x + 320, y);
        if (std::abs(a.red() - b.red()) > 12 || std::abs(a.green() - b.green()) > 12 ||
            std::abs(a.blue() - b.blue()) > 12)
          ++differ;
        if (b == QColor("#08080A")) ++background;
      }
    }
  };
  int differ = 0, background = 0;
  compare(differ, background);
  EXPECT_LT(differ, 40) << "of about 3,500 samples";
  EXPECT_LT(background, 40);
  // Of the 711 x 400 that cover the item, only the 320 x 400 drawn are held.
  EXPECT_EQ(picture->texture_size(), QSize(320, 400));
  EXPECT_EQ(picture->texture_format(), QImage::Format_RGB32);

  // At low depth it holds half the bytes and draws the same picture.
  picture->setProperty("low_depth", true);
  ASSERT_TRUE(test::wait_until([&] { return picture->status() == 1; }, 10000));
  ASSERT_TRUE(test::wait_until([&] { return picture->texture_format() == QImage::Format_RGB16; }, 10000))
      << picture->texture_format();
  EXPECT_EQ(picture->texture_size(), QSize(320, 400));
  compare(differ, background);
  EXPECT_LT(differ, 40);
  picture->setProperty("low_depth", false);

  picture->set_source(QUrl("qrc:/Vestria/assets/backdrop-flame.jpg"));
  image->setProperty("source", QUrl("qrc:/Vestria/assets/backdrop-flame.jpg"));
  EXPECT_EQ(picture->status(), 2);
  ASSERT_TRUE(test::wait_until([&] { return picture->status() == 1 && image->property("status").toInt() == 1; },
                               10000));
  ASSERT_TRUE(test::wait_for_frame(p.window()));
  EXPECT_FALSE(picture->holds_decoded_image());
  compare(differ, background);
  EXPECT_LT(differ, 40);

  picture->set_source(QUrl("qrc:/Vestria/assets/no-such-picture.jpg"));
  ASSERT_TRUE(test::wait_until([&] { return picture->status() == 3; }, 60000));
  compare(differ, background);
  EXPECT_GT(background, 3000) << "nothing is drawn";
}

} // namespace
} // namespace vestria
