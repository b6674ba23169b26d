pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Vestria

Window {
    id: root
    title: "岚序·云衡 " + App.version_text
    color: Theme.window
    visible: false

    readonly property real side_art_width: App.side_art_width_for(width)

    function screenIs(v) { return App.screen === v }

    // Nothing of the shown screen may end up out of reach.
    readonly property var login_screen: loginSlot.item
    minimumWidth: root.login_screen ? Math.ceil(root.login_screen.layout_min_width) : 0
    minimumHeight: root.login_screen ? Math.ceil(root.login_screen.layout_min_height)
                   : (workspaceSlot.item && root.screenIs(1) ? Math.ceil(workspaceSlot.item.min_height) : 0)

    // Ancestor of every screen, so every Up/Down/Return/Escape press no focused element accepted reaches it.
    // The keys select hub entries of the workspace only; elsewhere they do nothing.
    FocusScope {
        id: keyHandler
        objectName: "keyHandler"
        anchors.fill: parent
        focus: true
        activeFocusOnTab: true

        Keys.onPressed: function (event) {
            var code = -1
            if (event.key === Qt.Key_Up) code = 0
            else if (event.key === Qt.Key_Down) code = 1
            else if (event.key === Qt.Key_Return) code = 4
            else if (event.key === Qt.Key_Escape) code = 5
            if (code < 0 || !root.screenIs(1)) { event.accepted = false; return }
            event.accepted = true
            App.nav_select(code)
        }

        // The splash is opaque and covers the whole window: what lies beneath it is not drawn (its texts would
        // otherwise be rasterised for the first frame, which shows none of them).
        SkinBackdrop {
            id: backdrop
            objectName: "skinBackdrop"
            anchors.fill: parent
            visible: !root.screenIs(2)
            art: {
                var s = UiCatalog.skins[App.skin_index]
                return s === undefined ? 0 : s.art
            }
            motion: App.motion_enabled
            side_layers_enabled: true
        }

        ItemSlot {
            id: loginSlot
            objectName: "loginLoader"
            active: root.screenIs(0)
            delegate: LoginScreen {
                anchors.fill: parent
                access_code: App.access_code
                endpoint_text: App.endpoint_text
                version_text: App.version_text
                demo_code_entered: App.demo_code_entered
                email_error: App.email_error
                email_login_visible: App.email_login_visible
                login_error_field: App.login_error_field
                login_busy: App.login_busy
                login_email: App.login_email
                login_message: App.login_message
                login_password: App.login_password
                password_error: App.password_error
                onLogin_demo: App.login_demo()
                onLogin_with_code: function (email, password) { App.login_with_code(email, password) }
                onLogin_with_email: function (code) { App.login_with_email(code) }
                onToggle_email_login: App.toggle_email_login()
            }
        }

        ItemSlot {
            id: workspaceSlot
            objectName: "workspaceLoader"
            active: !root.screenIs(0)
            delegate: WorkspaceShell {
                anchors.fill: parent
                visible: !root.screenIs(2)
                side_art_width: root.side_art_width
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
                nav_query: App.nav_query
                nav_visible: App.nav_visible
                nav_match_count: App.nav_match_count
                hub_expanded: App.hub_expanded
                hub_highlight: App.hub_highlight
            }
        }

        ItemSlot {
            id: splashSlot
            objectName: "splashLoader"
            active: root.screenIs(2)
            delegate: SplashBrand {
                anchors.fill: parent
                version: App.version_text
            }
        }
    }
}
