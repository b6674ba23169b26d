import QtQuick

// Navigation column (236 px): brand, hub search, quick list, groups, tenant and role, log-out.
Rectangle {
    id: column
    property int page_index: 0
    property string nav_query: ""
    property bool hub_searching: nav_query !== ""
    property bool hub_expanded: false
    property int hub_highlight: -1
    property int nav_match_count: 35
    property var nav_visible: []
    property string role_label: "—"
    property string tenant_label: "未登录"
    property string version_text: "0.8.1"

    signal logout()
    signal navigate_entry(string id)
    signal nav_search(string text)
    signal toggle_hub_expanded()
    signal open_portal_path(string path)

    width: 236
    color: "#EE0A0A0C"
}
