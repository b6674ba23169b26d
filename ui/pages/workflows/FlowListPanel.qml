pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The "流程列表" card: its title over the scrolling list of flows (one FlowRow each, 58 high).
Rectangle {
    id: panel

    property var rows: []
    // Title, the list's least 50 and the paddings and spacing.
    readonly property real min_height: title.implicitHeight + 80

    color: Theme.card
    border.width: 1
    border.color: Theme.line
    radius: Theme.radius_card

    Text {
        id: title
        objectName: "flowListTitle"
        x: 12
        y: 12
        width: panel.width - 24
        height: implicitHeight
        text: "流程列表"
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_control
        font.weight: 600
        color: Theme.text
    }

    ReadOnlyList {
        id: list
        objectName: "flowList"
        x: 12
        y: title.y + title.height + 6
        width: Math.max(panel.width - 24, 50)
        height: Math.max(50, panel.height - title.height - 30)
        rows: panel.rows
        row_height: 58
        delegate: FlowRow { }
    }
}
