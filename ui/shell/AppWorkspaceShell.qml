import QtQuick
import Vestria

// The workspace as AppRoot shows it, bound to App. AppRoot loads it by its URL, so the shell's and the pages'
// types stay out of the window's first load.
WorkspaceShell {
    side_art_width: App.side_art_width_for(width)
    logged_in: App.logged_in
    update_banner_visible: App.update_banner_visible
    update_banner_text: App.update_banner_text
    page_index: App.page_index
    demo_view: App.demo_view
    sidebar_status: App.sidebar_status
    tenant_label: App.tenant_label
    role_label: App.role_label
    endpoint_text: App.endpoint_text
    version_text: App.version_text
    portal_status: App.portal_status
    portal_failed: App.portal_failed
    nav_query: App.nav_query
    nav_visible: App.nav_visible
    nav_match_count: App.nav_match_count
    hub_expanded: App.hub_expanded
    hub_highlight: App.hub_highlight
}
