import QtQuick
import Vestria

// Industry solutions page (placeholder until the solutions page lands).
Item {
    id: page
    property var solution_categories: []
    property var solution_entries: []
    property string solutions_status: ""
    property string solutions_total_text: "70"

    signal solution_category(string key)

    EmptyState {
        width: page.width
    }
}
