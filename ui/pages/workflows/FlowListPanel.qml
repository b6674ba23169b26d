pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The "流程列表" card: its title over the scrolling list of flows (one FlowRow each, 58 high).
Card {
    id: panel

    property var rows: []
    // Title, the list's least 50 and the paddings and spacing.
    readonly property real min_height: heading.implicitHeight + 80

    title: "流程列表"
    heading.objectName: "flowListTitle"

    ReadOnlyList {
        id: list
        objectName: "flowList"
        x: 12
        y: panel.heading.y + panel.heading.height + 6
        width: Math.max(panel.width - 24, 50)
        height: Math.max(50, panel.height - panel.heading.height - 30)
        rows: panel.rows
        row_height: 58
        delegate: FlowRow { }
    }
}
