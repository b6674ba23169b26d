/*
 * Runs the linked GoogleTest cases under an offscreen QGuiApplication, once the home folder is
 * isolated and UI dispatch is set up.
 */
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "ent-app/main/ui_thread.h"
#include "tests/core/test_support.h"

Q_IMPORT_QML_PLUGIN(VestriaPlugin)

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vestria::test::isolate_home();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  vestria::init_ui_dispatch();
  return RUN_ALL_TESTS();
}
