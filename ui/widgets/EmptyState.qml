import QtQuick
import QtQuick.Layouts
import Vestria

// Placeholder box of an empty list, 54 high. Use in place of the list: EmptyState { text: "…";
// visible: rows.length === 0; Layout.fillWidth: true }.
Rectangle {
    id: box

    property string text: "暂无数据"

    implicitWidth: label.implicitWidth
    implicitHeight: 54
    height: 54
    Layout.minimumHeight: 54
    Layout.maximumHeight: 54
    color: Theme.card
    border.width: 1
    border.color: Theme.line
    radius: Theme.radius_control

    Text {
        id: label
        objectName: "emptyStateText"
        x: (box.width - width) / 2
        y: (54 - height) / 2
        text: box.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_body
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.text_faint
    }
}
