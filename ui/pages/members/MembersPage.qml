import QtQuick
import Vestria

// Members page (placeholder until the members page lands).
Item {
    id: page
    property var member_entries: []
    property var org_stats: []
    property string members_status: ""

    signal refresh_current_page(int page)

    EmptyState {
        width: page.width
    }
}
