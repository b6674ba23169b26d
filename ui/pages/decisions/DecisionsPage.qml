import QtQuick
import Vestria

// Decision ledger page (placeholder until the decisions page lands).
Item {
    id: page
    property var decision_entries: []
    property var decision_pending_approvals: []
    property string decisions_status: ""
    property string decisions_total: "0"
    property string decisions_pending: "0"
    property string decisions_reviewed: "0"
    property string decisions_overdue: "0"

    EmptyState {
        width: page.width
    }
}
