import QtQuick
import Vestria

// Shown in place of approval rows: what the page says of its empty list (loading, a failure, or that nothing
// waits for approval).
EmptyState {
    objectName: "approvalEmptyState"

    property string empty_text: ""

    text: empty_text
}
