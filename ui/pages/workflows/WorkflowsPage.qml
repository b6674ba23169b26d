import QtQuick
import Vestria

// Workspace page 2, "工作流": flow list, pending approvals and the run query, stacked in one column without
// tabs, with the loader's status line at the bottom. Everything shown comes from the window properties below.
Item {
    id: page
    objectName: "workflowsPage"

    required property var workflow_rows
    required property string workflow_status
    required property var pending_approvals
    required property string approval_status
    required property bool approval_passed
    required property bool approval_failed
    // Why the pending list could not be read; empty when the platform answered it.
    required property string approvals_empty_text
    required property int approvals_state
    required property int workflow_rows_state
    required property string workflow_rows_text
    required property string run_query_id
    required property var run_query_lines
    required property string run_query_status

    // Outgoing: the shell forwards these to the window.
    signal result_action(string action)
    signal reload_page(int page)
    signal query_run(string run_id)
    signal ignore_text(string text)

    // The page's own callbacks; approve and refresh become window actions here.
    signal approve(string key)
    signal refresh()
    signal run_id_edited(string text)
    onApprove: function (key) { page.result_action("approve:" + key) }
    // Always page 2, whatever page the window shows when the click lands.
    onRefresh: page.reload_page(PageId.Workflows)
    onRun_id_edited: function (text) { page.ignore_text(text) }

    // Height beyond what the rows need goes in equal shares to the rows that stretch: both lists always,
    // the run query only while it shows a result.
    readonly property real spacing: 12
    readonly property real fixed_height: header.implicitHeight + flowPanel.min_height + approvalsPanel.min_height
                                         + runPanel.min_height + statusLine.implicitHeight + 4 * spacing
    readonly property int stretch_rows: runPanel.result_shown ? 3 : 2
    readonly property real share: Math.max(0, page.height - fixed_height) / stretch_rows

    // A click on the page's background takes the keyboard focus from the run-id input.
    MouseArea {
        anchors.fill: parent
        onPressed: page.forceActiveFocus()
    }

    PageHeader {
        id: header
        objectName: "workflowsHeader"
        x: 0
        y: 0
        width: page.width
        height: implicitHeight
        title: "工作流"
        subtitle: "6 个已上线流程（内置 3 + 行业包 3）· 审批接口 /api/ent/task/{task_id}/approve"
    }

    FlowListPanel {
        id: flowPanel
        objectName: "flowListPanel"
        x: 0
        y: header.y + header.height + page.spacing
        width: page.width
        height: min_height + page.share
        rows: page.workflow_rows
        state_of_rows: page.workflow_rows_state
        empty_text: page.workflow_rows_text
    }

    ApprovalsPanel {
        id: approvalsPanel
        objectName: "approvalsPanel"
        x: 0
        y: flowPanel.y + flowPanel.height + page.spacing
        width: page.width
        height: min_height + page.share
        approvals: page.pending_approvals
        approval_status: page.approval_status
        approval_passed: page.approval_passed
        approval_failed: page.approval_failed
        empty_text: page.approvals_empty_text
        approvals_state: page.approvals_state
        onRefresh: page.refresh()
        onApprove: function (key) { page.approve(key) }
    }

    RunQueryPanel {
        id: runPanel
        objectName: "runQueryPanel"
        x: 0
        y: approvalsPanel.y + approvalsPanel.height + page.spacing
        width: page.width
        height: min_height + (result_shown ? page.share : 0)
        run_query_id: page.run_query_id
        run_query_lines: page.run_query_lines
        run_query_status: page.run_query_status
        onQuery_run: function (run_id) { page.query_run(run_id) }
        onRun_id_edited: function (text) { page.run_id_edited(text) }
    }

    StatusLine {
        id: statusLine
        objectName: "workflowStatusLine"
        x: 0
        y: runPanel.y + runPanel.height + page.spacing
        width: page.width
        height: implicitHeight
        text: page.workflow_status
        font.pixelSize: Theme.font_small
        color: Theme.text_faint
    }
}
