import QtQuick
import Vestria

// Knowledge-base page (placeholder until the knowledge-base page lands).
Item {
    id: page
    property var kb_docs: []
    property var kb_hits: []
    property string kb_status: ""
    property string kb_query: ""

    signal refresh_current_page(int page)
    signal search_kb(string query)

    EmptyState {
        width: page.width
    }
}
