/*
 * Runs the linked GoogleTest cases under an offscreen QGuiApplication that carries the window's
 * fonts, with an isolated home folder.
 */
#include <QFont>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "ent-app/main/ui_thread.h"
#include "tests/core/test_support.h"

Q_IMPORT_QML_PLUGIN(VestriaPlugin)

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vestria::test::isolate_home();
  // Qt reads this while the application object is built, so it has to be set first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The window's font list, as the program sets it.
  QFont font(QStringLiteral("Microsoft YaHei"));
  font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")});
  font.setPixelSize(13);
  QGuiApplication::setFont(font);
  vestria::init_ui_dispatch();
  return RUN_ALL_TESTS();
}
