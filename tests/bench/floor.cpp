// The toolkit's floor: a bare Qt Quick window of 1440 x 900 started the way the program starts its own window.
// Its first frame (BENCH_MODE=startup) shows the splash picture, decoded at the size it is shown before the window
// is shown, where the splash shows it, and a regular and a bold line of CJK text (the program needs both faces) in
// a bar at the bottom. The memory floor (any other mode) is the window with the two lines alone: the program's
// login screen and cockpit no longer hold the splash picture.
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(13);
  QGuiApplication::setFont(font);
  const char *mode = std::getenv("BENCH_MODE");
  const bool picture = mode == nullptr || std::strcmp(mode, "startup") == 0;
  QQmlApplicationEngine engine;
  const QUrl source = picture ? QUrl::fromLocalFile(QString::fromUtf8(BENCH_SPLASH_PICTURE)) : QUrl();
  engine.setInitialProperties({{QStringLiteral("picture"), QVariant(source)}});
  engine.loadData(R"(
import QtQuick
import QtQuick.Window
Window {
    id: root
    property url picture
    width: 1440; height: 900; color: "#08080A"
    Image {
        y: 32; width: root.width; height: root.height - 64
        source: root.picture
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: width; sourceSize.height: height
    }
    Rectangle {
        y: root.height - 64; width: root.width; height: 64; color: "#AA000000"
        Row {
            anchors.verticalCenter: parent.verticalCenter; x: 28; spacing: 10
            Text { text: "岚序·云衡 企业工作台"; color: "#ECE5D5"; font.pixelSize: 15; font.weight: Font.Bold }
            Text { text: "正在启动企业工作台…"; color: "#D9A85C"; font.pixelSize: 12 }
        }
    }
    Component.onCompleted: root.visible = true
}
)");
  return engine.rootObjects().isEmpty() ? 1 : QGuiApplication::exec();
}
