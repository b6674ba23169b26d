import QtQuick

// Switches the hub between the 9 common entries and all 35.
Rectangle {
    id: bar
    property bool hub_expanded: false
    signal toggle_hub_expanded()

    width: 212
    height: 40
    radius: 8
    color: touch.containsMouse ? "#17151A" : "transparent"

    MouseArea {
        id: touch
        objectName: "hubExpandTouch"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: bar.toggle_hub_expanded()
    }

    Rectangle {
        x: 8
        y: 0
        width: 24
        height: 24
        radius: 7
        color: "#17151A"

        Text {
            objectName: "hubExpandGlyph"
            x: (24 - width) / 2
            y: (24 - height) / 2
            text: bar.hub_expanded ? "收" : "…"
            font.pixelSize: 12
            color: "#D9A85C"
            verticalAlignment: Text.AlignVCenter
        }
    }

    // Label above caption; the height left of the 40 px is shared equally between the two lines.
    Item {
        id: textColumn
        x: 40
        y: 0
        width: 164
        height: 40
        readonly property real share: Math.max(0, 40 - label.implicitHeight - caption.implicitHeight - 1) / 2

        Text {
            id: label
            objectName: "hubExpandLabel"
            x: 0
            y: 0
            width: textColumn.width
            text: bar.hub_expanded ? "收起全部功能" : "更多功能"
            font.pixelSize: 12
            color: "#ECE5D5"
            elide: Text.ElideRight
        }
        Text {
            id: caption
            objectName: "hubExpandCaption"
            x: 0
            y: label.implicitHeight + textColumn.share + 1
            width: textColumn.width
            text: bar.hub_expanded ? "回到 9 个常用入口" : "全部 35 项 · 5 组"
            font.pixelSize: 10
            color: "#615A51"
            elide: Text.ElideRight
        }
    }
}
