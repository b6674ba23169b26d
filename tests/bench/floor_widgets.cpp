// The Widgets floor: a plain Qt Widgets window showing what the Qt Quick floor shows (the splash picture, decoded
// at its shown size before the window is shown, and a regular and a bold line of CJK text in a bar at the
// bottom), painted with QPainter. BENCH_MODE=startup: with the picture; any other mode: the two lines alone.
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace {

class Floor : public QWidget {
 public:
  explicit Floor(bool picture) {
    resize(1440, 900);
    if (picture) {
      const QSize shown(width(), height() - 64);
      picture_ = QImage(QStringLiteral(BENCH_SPLASH_PICTURE))
                     .scaled(shown, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x08, 0x08, 0x0A));
    if (!picture_.isNull()) {
      const QRect area(0, 32, width(), height() - 64);
      p.setClipRect(area);
      p.drawImage(area.x() - (picture_.width() - area.width()) / 2, area.y() - (picture_.height() - area.height()) / 2,
                  picture_);
      p.setClipping(false);
    }
    const QRect bar(0, height() - 64, width(), 64);
    p.fillRect(bar, QColor(0, 0, 0, 0xAA));
    QFont bold = font();
    bold.setPixelSize(15);
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(QColor(0xEC, 0xE5, 0xD5));
    const QString title = QStringLiteral("岚序·云衡 企业工作台");
    p.drawText(QRect(28, bar.y(), width(), bar.height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    const int x = 28 + QFontMetrics(bold).horizontalAdvance(title) + 10;
    QFont regular = font();
    regular.setPixelSize(12);
    p.setFont(regular);
    p.setPen(QColor(0xD9, 0xA8, 0x5C));
    p.drawText(QRect(x, bar.y(), width(), bar.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("正在启动企业工作台…"));
  }

 private:
  QImage picture_;
};

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(13);
  QApplication::setFont(font);
  const char *mode = std::getenv("BENCH_MODE");
  Floor floor(mode == nullptr || std::strcmp(mode, "startup") == 0);
  floor.show();
  return QApplication::exec();
}
