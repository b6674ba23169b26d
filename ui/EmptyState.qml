import QtQuick
Rectangle { property string text: "暂无数据"; implicitHeight: 80; color: "#101014" }
