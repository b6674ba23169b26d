import QtQuick
import Vestria

// Switches the hub between the common entries and all entries of the catalogue.
Rectangle {
    id: bar
    property bool hub_expanded: false
    signal toggle_hub_expanded()

    width: 212
    height: 40
    radius: Theme.radius_control
    color: touch.containsMouse ? Theme.hover : "transparent"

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
        radius: Theme.radius_row
        color: Theme.hover

        Text {
            objectName: "hubExpandGlyph"
            x: (24 - width) / 2
            y: (24 - height) / 2
            text: bar.hub_expanded ? "收" : "…"
            font.pixelSize: Theme.font_body
            color: Theme.accent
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
            font.pixelSize: Theme.font_body
            color: Theme.text
            elide: Text.ElideRight
        }
        Text {
            id: caption
            objectName: "hubExpandCaption"
            x: 0
            y: label.implicitHeight + textColumn.share + 1
            width: textColumn.width
            text: bar.hub_expanded ? "回到 " + UiCatalog.common_nav_entries.length + " 个常用入口"
                                   : "全部 " + UiCatalog.nav_entries.length + " 项 · " + UiCatalog.nav_groups.length + " 组"
            font.pixelSize: Theme.font_caption
            color: Theme.text_faint
            elide: Text.ElideRight
        }
    }
}
