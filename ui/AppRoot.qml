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
    readonly property var login_screen: root.screenIs(0) ? loginSlot.item : null
    minimumWidth: root.login_screen ? Math.ceil(root.login_screen.layout_min_width)
                  : (workspaceSlot.item && root.screenIs(1) ? Math.ceil(workspaceSlot.item.min_width) : 0)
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

        // Both screens are loaded by URL: the window's first load resolves only the splash and the backdrop.
        // The login screen is built under the splash too (after the first frame, hidden), so a start without a
        // stored login shows it at once when the splash goes.
        Loader {
            id: loginSlot
            objectName: "loginLoader"
            anchors.fill: parent
            active: root.screenIs(0) || root.screenIs(2)
            asynchronous: root.screenIs(2)
            visible: root.screenIs(0)
            source: "qrc:/Vestria/AppLoginScreen.qml"
        }

        // Under the splash the workspace is built after the first frame, in the idle time between frames; the
        // splash going (2 -> 1) finishes at once whatever is left, so the workspace is whole when it shows.
        Loader {
            id: workspaceSlot
            objectName: "workspaceLoader"
            anchors.fill: parent
            active: !root.screenIs(0)
            asynchronous: root.screenIs(2)
            source: "qrc:/Vestria/AppWorkspaceShell.qml"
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
