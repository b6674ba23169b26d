import QtQuick
import Vestria

// Settings page (placeholder until the settings page lands).
Item {
    id: page
    property var settings_items: []
    property string llm_usage_text: ""
    property string compliance_text: ""
    property string service_text: ""
    property int skin_index: 0
    property bool motion_enabled: true
    property int portal_theme_index: 0

    signal reload_page(int page)
    signal logout()
    signal open_portal_home()
    signal select_skin(int index)
    signal toggle_motion()
    signal reset_appearance()
    signal choose_portal_theme(int index)
    signal reset_portal_theme()

    EmptyState {
        width: page.width
    }
}
