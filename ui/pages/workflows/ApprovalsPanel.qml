pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vestria

// The "待我审批" card: header with "刷新", the notice of the last approve, the empty state and the list of
// pending approvals. Notice and empty state take no room while absent.
Card {
    id: panel

    property var approvals: []
    property string approval_status: ""
    property bool approval_passed: false
    property bool approval_failed: false
    // Why the pending list is empty when its request failed; empty when the platform answered.
    property string empty_text: ""
    property int approvals_state: PartState.Loading

    signal refresh()
    signal approve(string key)

    readonly property bool notice_shown: panel.approval_status !== ""
    readonly property bool empty_shown: panel.approvals_state !== PartState.Rows
    readonly property real notice_height: notice_shown ? notice.implicitHeight : 0
    // Paddings, the header row, the present parts with their spacing, and the list's least 50.
    readonly property real min_height: 24 + 24 + (notice_shown ? 6 + notice_height : 0) + (empty_shown ? 6 + 54 : 0)
                                       + 6 + 50

    title: "待我审批"
    heading.objectName: "approvalsTitle"
    heading.height: 24

    ActionButton {
        objectName: "approvalsRefreshButton"
        x: Math.max(12, panel.width - 12 - width)
        y: 12
        width: implicitWidth
        height: 24
        button_height: 24
        label: "刷新"
        action_key: "refresh|" + PageId.Workflows
        onClicked: panel.refresh()
    }

    ApprovalNotice {
        id: notice
        x: 12
        y: 12 + 24 + 6
        width: panel.width - 24
        height: panel.notice_height
        visible: panel.notice_shown
        text: panel.approval_status
        passed: panel.approval_passed
        failed: panel.approval_failed
    }

    ItemSlot {
        objectName: "approvalEmptySlot"
        active: panel.empty_shown
        delegate: ApprovalEmptyState {
            empty_text: panel.empty_text
            x: 12
            y: 12 + 24 + 6 + (panel.notice_shown ? panel.notice_height + 6 : 0)
            width: panel.width - 24
            height: 54
        }
    }

    ModelList {
        id: list
        objectName: "approvalList"
        x: 12
        y: 12 + 24 + 6 + (panel.notice_shown ? panel.notice_height + 6 : 0) + (panel.empty_shown ? 54 + 6 : 0)
        width: Math.max(panel.width - 24, 50)
        height: Math.max(50, panel.height - y - 12)
        clip: true
        model: panel.approvals
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ListScrollBar { id: approvalBar; objectName: "approvalListScroll" }
        delegate: ApprovalRow {
            width: list.width - approvalBar.room
            onApprove: function (key) { panel.approve(key) }
        }
    }
}
