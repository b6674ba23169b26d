import QtQuick

// Badge of the demo view in the header row: exactly as wide as its text, 24 high.
Rectangle {
    id: badge
    objectName: "demoWatermark"
    implicitWidth: label.implicitWidth
    implicitHeight: 24
    width: implicitWidth
    height: 24
    color: "#241D12"
    border.width: 1
    border.color: "#D9A85C"
    radius: 12

    Text {
        id: label
        objectName: "demoWatermarkText"
        x: (badge.width - width) / 2
        y: (24 - height) / 2
        text: "演示视图 · 示例水印"
        font.pixelSize: 11
        color: "#D9A85C"
        verticalAlignment: Text.AlignVCenter
    }
}
