import QtQuick
Item { property string title: ""; property string subtitle: ""; implicitHeight: 40 }
