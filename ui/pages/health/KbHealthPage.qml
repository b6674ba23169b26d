import QtQuick
import Vestria

// Knowledge-health page (placeholder until the knowledge-health page lands).
Item {
    id: page
    property var kb_health_scans: []
    property string kb_health_status: ""

    signal refresh_current_page(int page)

    EmptyState {
        width: page.width
    }
}
