// The list floor: a bare Qt Quick ListView of 1440 x 900 whose rows are plain Text delegates over a plain C++
// model, the toolkit's limit for the program's lists. The probe drives it: `load(files)` reads rows of texts (one
// row a line, its texts split by tabs; several files joined by ':' are held as one list) and hands them to the
// model in one reset, `stage(files)` and `show()` do the same in two steps, `clear()` empties it. The bench
// writes the files from the same 10,000-row answers the program's pages show.
#include <QAbstractListModel>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>

#include <vector>

namespace {

constexpr int kTexts = 6;  // texts shown per row, at most

class Rows : public QAbstractListModel {
  Q_OBJECT

 public:
  int rowCount(const QModelIndex &parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex &index, int role) const override {
    const int column = role - Qt::UserRole;
    if (!index.isValid() || column < 0 || column >= kTexts) return {};
    const QStringList &row = rows_[static_cast<std::size_t>(index.row())];
    return column < row.size() ? row[column] : QString();
  }
  QHash<int, QByteArray> roleNames() const override {
    QHash<int, QByteArray> names;
    for (int i = 0; i < kTexts; ++i) names[Qt::UserRole + i] = "t" + QByteArray::number(i);
    return names;
  }

  // Reads the files' rows and keeps them aside, not shown: what the program's worker has done before its rows
  // reach the view.
  Q_INVOKABLE int stage(const QString &files) {
    std::vector<QStringList> rows;
    for (const QString &path : files.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty()) rows.push_back(QString::fromUtf8(line).split(QLatin1Char('\t')).mid(0, kTexts));
    }
    staged_ = std::move(rows);
    return static_cast<int>(staged_.size());
  }
  // Hands the staged rows to the view in one reset.
  Q_INVOKABLE int show() {
    beginResetModel();
    rows_ = std::move(staged_);
    staged_ = {};
    endResetModel();
    return static_cast<int>(rows_.size());
  }
  Q_INVOKABLE int load(const QString &files) {
    stage(files);
    return show();
  }
  Q_INVOKABLE void clear() {
    beginResetModel();
    rows_ = {};
    endResetModel();
  }

 private:
  std::vector<QStringList> rows_, staged_;
};

} // namespace

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(13);
  QGuiApplication::setFont(font);
  Rows rows;
  rows.setObjectName(QStringLiteral("list-floor-rows"));
  QQmlApplicationEngine engine;
  engine.rootContext()->setContextProperty(QStringLiteral("rows"), &rows);
  engine.loadData(R"(
import QtQuick
import QtQuick.Window
Window {
    width: 1440; height: 900; color: "#08080A"
    // The program has drawn its splash's two lines and its login screen before its first rows: the font machinery
    // is ready, the rows' glyphs are not. These are the splash's lines, in the margin above the list.
    Row {
        x: 32; y: 6; spacing: 10
        Text { text: "岚序·云衡 企业工作台"; color: "#ECE5D5"; font.pixelSize: 15; font.weight: Font.Bold }
        Text { text: "正在启动企业工作台…"; color: "#D9A85C"; font.pixelSize: 12 }
    }
    ListView {
        anchors.fill: parent; anchors.margins: 32
        clip: true
        model: rows
        delegate: Row {
            required property string t0
            required property string t1
            required property string t2
            required property string t3
            required property string t4
            required property string t5
            height: 36; spacing: 12
            Text { width: 260; text: t0; color: "#ECE5D5"; elide: Text.ElideRight; font.weight: Font.Bold }
            Text { width: 200; text: t1; color: "#C8C0B0"; elide: Text.ElideRight }
            Text { width: 200; text: t2; color: "#C8C0B0"; elide: Text.ElideRight }
            Text { width: 200; text: t3; color: "#C8C0B0"; elide: Text.ElideRight }
            Text { width: 200; text: t4; color: "#C8C0B0"; elide: Text.ElideRight }
            Text { width: 200; text: t5; color: "#D9A85C"; elide: Text.ElideRight }
        }
    }
    Component.onCompleted: visible = true
}
)");
  return engine.rootObjects().isEmpty() ? 1 : QGuiApplication::exec();
}

#include "list_floor.moc"
