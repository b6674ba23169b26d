pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The "流程列表" card: its title over the scrolling list of flows (one FlowRow each, 58 high), or, without
// rows, the box that says why (loading, the failure, or no flows).
Card {
    id: panel

    property var rows: []
    property int state_of_rows: PartState.Loading
    property string empty_text: ""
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

    EmptyState {
        objectName: "flowListEmpty"
        visible: panel.state_of_rows !== PartState.Rows
        x: 12
        y: list.y
        width: list.width
        text: panel.empty_text
    }
}
