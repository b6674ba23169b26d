// The toolkit's floor: a bare Qt Quick window of 1440 x 900 with a regular and a bold line of CJK text (the
// program needs both faces), started the way the program starts its own window.
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(13);
  QGuiApplication::setFont(font);
  QQmlApplicationEngine engine;
  engine.loadData(R"(
import QtQuick
import QtQuick.Window
Window {
    width: 1440; height: 900; visible: true; color: "#08080A"
    Column {
        anchors.centerIn: parent
        Text { text: "岚序·云衡 企业工作台"; color: "#ECE5D5"; font.pixelSize: 28; font.weight: Font.Bold }
        Text { text: "正在启动企业工作台…"; color: "#D9A85C"; font.pixelSize: 13 }
    }
}
)");
  return engine.rootObjects().isEmpty() ? 1 : QGuiApplication::exec();
}
