import QtQuick
import Vestria

// Badge of the demo view in the header row: exactly as wide as its text, 24 high.
Rectangle {
    id: badge
    objectName: "demoWatermark"
    implicitWidth: label.implicitWidth
    implicitHeight: 24
    width: implicitWidth
    height: 24
    color: Theme.accent_fill
    border.width: 1
    border.color: Theme.accent
    radius: Theme.radius_pill

    Text {
        id: label
        objectName: "demoWatermarkText"
        x: (badge.width - width) / 2
        y: (24 - height) / 2
        text: "演示视图 · 示例水印"
        font.pixelSize: Theme.font_small
        color: Theme.accent
        verticalAlignment: Text.AlignVCenter
    }
}
