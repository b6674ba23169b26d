// The window drawn by Qt Quick's software renderer and by its GL renderer looks the same: every screen, every
// page and the workspace in each skin, and in a window opened at 2560 x 1440 the first frames of its screens and
// the workspace with its side panels, drawn by both on one X server (the GL renderer needs one) and compared
// block by block. Edges of text and curves are drawn differently by the two; what the tolerance lets pass is
// that, not a missing gradient, picture, preview or layer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ent-app/main/app/pages.h"
#include "ent-app/main/startup/renderer.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/xvfb.h"

namespace vestria {
namespace {

// The pictures are compared as means of 8 x 8 pixel blocks: the two renderers draw glyphs differently (the GL
// one from distance fields, the software one from the font's own rasteriser) and antialias curves differently,
// which moves single pixels a lot but a block's mean little. Measured here, text-dense pages reach a block
// difference of 61 and 3.0 % of blocks over 16; an icon left out makes a block differ by 97, a glow or gradient
// left out shifts a broad area by more than 16.
constexpr int kBlock = 8;
constexpr int kMostBlockDifference = 72;  // in any channel, any block
constexpr int kShiftedBlock = 16;         // a block whose mean moved by more than this …
constexpr double kMostShiftedShare = 0.04;  // … may make up at most this share of the picture

struct Difference {
  int most = 255;
  double shifted_share = 1;
  QImage map;  // red where a block moved by more than kShiftedBlock
};

QImage block_means(const QImage &in) {
  const QImage a = in.convertToFormat(QImage::Format_RGB32);
  QImage out(a.width() / kBlock, a.height() / kBlock, QImage::Format_RGB32);
  for (int by = 0; by < out.height(); ++by) {
    for (int bx = 0; bx < out.width(); ++bx) {
      int r = 0, g = 0, b = 0;
      for (int y = 0; y < kBlock; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(a.constScanLine(by * kBlock + y));
        for (int x = 0; x < kBlock; ++x) {
          const QRgb c = row[bx * kBlock + x];
          r += qRed(c);
          g += qGreen(c);
          b += qBlue(c);
        }
      }
      constexpr int n = kBlock * kBlock;
      out.setPixel(bx, by, qRgb(r / n, g / n, b / n));
    }
  }
  return out;
}

Difference compare(const QImage &a_in, const QImage &b_in) {
  Difference d;
  if (a_in.size() != b_in.size() || a_in.isNull()) return d;
  const QImage a = block_means(a_in), b = block_means(b_in);
  d.map = QImage(a.size(), QImage::Format_RGB32);
  d.most = 0;
  long shifted = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int diff = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q))});
      d.most = std::max(d.most, diff);
      shifted += diff > kShiftedBlock;
      d.map.setPixel(x, y, diff > kShiftedBlock ? qRgb(255, 0, 0) : qRgb(qGray(p) / 3, qGray(p) / 3, qGray(p) / 3));
    }
  }
  d.shifted_share = double(shifted) / (double(a.width()) * a.height());
  return d;
}

// Runs the drawer into `dir` with the renderer `env` names; its output names the renderer that drew.
QString draw_all(const QString &display, const QString &dir, const QProcessEnvironment &renderer_env) {
  QProcess drawer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QUICK_BACKEND"));
  env.remove(QStringLiteral("QSG_RHI_BACKEND"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), display);
  for (const QString &key : renderer_env.keys()) env.insert(key, renderer_env.value(key));
  drawer.setProcessEnvironment(env);
  drawer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  drawer.start(QStringLiteral(RENDERER_DRAW), {dir});
  if (!drawer.waitForFinished(400000) || drawer.exitStatus() != QProcess::NormalExit || drawer.exitCode() != 0)
    return QStringLiteral("failed (%1)").arg(drawer.exitCode());
  return QString::fromUtf8(drawer.readAllStandardOutput()).trimmed();
}

TEST(RendererLooks, EveryScreenPageAndSkinLooksTheSameUnderBothRenderers) {
  test::Xvfb server(2600, 1500);
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  QTemporaryDir soft_dir, gl_dir;
  ASSERT_TRUE(soft_dir.isValid() && gl_dir.isValid());
  QProcessEnvironment soft, gl;
  soft.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  gl.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
  const QString display = QString::fromStdString(server.display);
  ASSERT_EQ(draw_all(display, soft_dir.path(), soft), QStringLiteral("renderer=software"));
  ASSERT_EQ(draw_all(display, gl_dir.path(), gl), QStringLiteral("renderer=opengl"));

  const QStringList names = QDir(soft_dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  ASSERT_EQ(names, QDir(gl_dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name));
  // The splash, the login screen, every page, the agents page's three sub-pages and the cockpit in each skin;
  // in a window opened at 2560 x 1440 the splash, the login screen, the cockpit in two skins, the result and
  // two pages.
  EXPECT_EQ(names.size(), 2 + kPageCount + 3 + 12 + 7);
  for (const QString &name : names) {
    const QImage a(soft_dir.filePath(name)), b(gl_dir.filePath(name));
    const Difference d = compare(a, b);
    const QString base = QFileInfo(name).completeBaseName();
    test::save_shot(a, base + "-software");
    test::save_shot(b, base + "-opengl");
    test::save_shot(d.map, base + "-difference");
    EXPECT_LE(d.most, kMostBlockDifference) << name.toStdString();
    EXPECT_LE(d.shifted_share, kMostShiftedShare) << name.toStdString();
    std::printf("%-24s most %3d shifted %.4f\n", qPrintable(name), d.most, d.shifted_share);
  }
}

// The program started with the hidden argument only answers the GL question, from a context on the X server,
// and ends: no window, no waiting for a user.
TEST(RendererQuestion, TheProgramAnswersWithItsDriverAndEnds) {
  test::Xvfb server(640, 480);
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM"), display = qgetenv("DISPLAY");
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("DISPLAY", QByteArray::fromStdString(server.display));
  const std::string answer = gl_renderer_from_child(VESTRIA_ENT_PROGRAM, 120000);
  qputenv("QT_QPA_PLATFORM", platform);
  if (display.isEmpty()) qunsetenv("DISPLAY");
  else qputenv("DISPLAY", display);
  // Xvfb has no hardware path: Mesa draws there with its software rasteriser.
  EXPECT_TRUE(is_software_rasteriser(answer)) << answer;
}

} // namespace
} // namespace vestria
