import QtQuick
Rectangle { property string text: "已完成"; implicitWidth: 48; implicitHeight: 20 }
