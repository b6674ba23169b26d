import QtQuick
import QtQuick.Layouts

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
    color: "#101014"
    border.width: 1
    border.color: "#292621"
    radius: 8

    Text {
        id: label
        objectName: "emptyStateText"
        x: (box.width - width) / 2
        y: (54 - height) / 2
        text: box.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "#615A51"
    }
}
