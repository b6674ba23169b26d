// Entry of every test program of the main program: private home folders, headless Qt, the window's font and
// the UI hand-back, as the program itself sets them up.
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "ent-app/main/app/action_hold.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/startup/renderer.h"
#include "ent-app/main/startup/run_app.h"
#include "ent-app/main/app/ui_thread.h"
#include "platform/secret_store.h"
#include "tests/common/lone_thread.h"
#include "tests/common/test_support.h"

Q_IMPORT_QML_PLUGIN(VestriaPlugin)

namespace {

QtMessageHandler qt_handler = nullptr;

// A QML warning or error is a fault of the window, whatever the test checks: a binding loop leaves a property at
// whichever value the engine gave up on, and a handler that throws (TypeError, ReferenceError, "Cannot read
// property") stops halfway. Either fails the test that caused it. The engine names the QML file as the message's
// file (or its first word); console output and the engine's own categories are "qml", "js" and "qt.qml.*".
bool from_qml(const QMessageLogContext &context, const QString &message) {
  const QLatin1String category(context.category != nullptr ? context.category : "");
  if (category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml")))
    return true;
  const QString file = QString::fromUtf8(context.file != nullptr ? context.file : "");
  if (file.endsWith(QLatin1String(".qml")) || file.startsWith(QLatin1String("qrc:"))) return true;
  // The engine's own complaints name its classes ("QQmlVMEMetaObject: Internal error …").
  return message.startsWith(QLatin1String("qrc:")) || message.startsWith(QLatin1String("file:")) ||
         message.startsWith(QLatin1String("QQml")) || message.contains(QLatin1String("Binding loop detected"));
}

void fail_on_qml_message(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (type != QtDebugMsg && type != QtInfoMsg && from_qml(context, message))
    ADD_FAILURE() << "QML: " << message.toStdString();
  if (qt_handler != nullptr) qt_handler(type, context, message);
}

// What a case hooks into the process goes with it: the session-expired handler that login's callbacks
// install would otherwise end the next case's session on its first 401, in a case that installed none.
void unhook_process() {
  vestria::set_session_expired_handler(nullptr);
  vestria::platform::set_late_secret_handler(nullptr);
}

// A worker of one case that runs on into the next acts on the next case's files, platform and window: every
// case ends once the workers it started have.
class WorkersEndWithTheirCase : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo &info) override {
    if (!vestria::test::wait_until([] { return vestria::running_workers() == 0; }, 60000))
      std::fprintf(stderr, "%s.%s: %d workers still running a minute after the case\n", info.test_suite_name(),
                   info.name(), vestria::running_workers());
    unhook_process();
  }
};

} // namespace

int main(int argc, char **argv) {
  if (vestria::is_renderer_question(argc, argv)) vestria::answer_renderer_question();
  ::testing::InitGoogleTest(&argc, argv);
  vestria::test::isolate_home();
  // Tests press the same target again as deliberate presses; the press tests put the program's value back.
  vestria::test::program_action_hold_ms() = vestria::action_hold_floor_ms();
  vestria::set_action_hold_floor_ms(0);
  // Nothing may reach beyond loopback; tests that need a platform point the clients at their own.
  if (qEnvironmentVariableIsEmpty("VESTRIA_ENT_BASE")) qputenv("VESTRIA_ENT_BASE", "http://127.0.0.1:9");
  if (qEnvironmentVariableIsEmpty("PEXO_UPDATE_URL")) qputenv("PEXO_UPDATE_URL", "http://127.0.0.1:9/latest.json");
  // The desktop's secret store is never touched by tests (the key file serves); tests/platform has its own.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int status = 0;
  {
    QGuiApplication app(argc, argv);
    qt_handler = qInstallMessageHandler(fail_on_qml_message);
    vestria::apply_window_font();
    vestria::init_ui_dispatch();
    vestria::choose_renderer();  // the windows of the tests draw with what the program would use here
    ::testing::UnitTest::GetInstance()->listeners().Append(new WorkersEndWithTheirCase);
    status = RUN_ALL_TESTS();
  }
  return vestria::test::end_test_program(status);
}
