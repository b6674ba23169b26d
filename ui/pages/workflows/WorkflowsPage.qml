import QtQuick
import Vestria

// Workflows and approvals page (placeholder until the workflows page lands).
Item {
    id: page
    property var workflow_rows: []
    property string workflow_status: ""
    property var pending_approvals: []
    property string approval_status: ""
    property string run_query_id: ""
    property var run_query_lines: []
    property string run_query_status: ""

    signal result_action(string action)
    signal reload_page(int page)
    signal query_run(string run_id)
    signal ignore_text(string text)

    EmptyState {
        width: page.width
    }
}
