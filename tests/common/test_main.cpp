// Entry of every test program of the main program: private home folders, headless Qt, the window's font and
// the UI hand-back, as the program itself sets them up.
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "ent-app/main/startup/renderer.h"
#include "ent-app/main/startup/run_app.h"
#include "ent-app/main/app/ui_thread.h"
#include "tests/common/lone_thread.h"
#include "tests/common/test_support.h"

Q_IMPORT_QML_PLUGIN(VestriaPlugin)

namespace {

QtMessageHandler qt_handler = nullptr;

// A binding loop leaves a property at whichever value the engine gave up on: that fails the test that caused it.
void fail_on_binding_loop(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (message.contains(QLatin1String("Binding loop detected")))
    ADD_FAILURE() << "QML: " << message.toStdString();
  if (qt_handler != nullptr) qt_handler(type, context, message);
}

} // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vestria::test::isolate_home();
  // Nothing may reach beyond loopback; tests that need a platform point the clients at their own.
  if (qEnvironmentVariableIsEmpty("VESTRIA_ENT_BASE")) qputenv("VESTRIA_ENT_BASE", "http://127.0.0.1:9");
  if (qEnvironmentVariableIsEmpty("PEXO_UPDATE_URL")) qputenv("PEXO_UPDATE_URL", "http://127.0.0.1:9/latest.json");
  // The desktop's secret store is never touched by tests (the key file serves); tests/platform has its own.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int status = 0;
  {
    QGuiApplication app(argc, argv);
    qt_handler = qInstallMessageHandler(fail_on_binding_loop);
    vestria::apply_window_font();
    vestria::init_ui_dispatch();
    vestria::choose_renderer();  // the windows of the tests draw with what the program would use here
    status = RUN_ALL_TESTS();
  }
  return vestria::test::end_test_program(status);
}
