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

    // Set by the start-up before the load: whether a stored login is there to check when the splash ends, so
    // the splash most likely gives way to the workspace; without one it gives way to the login screen.
    property bool stored_login: true
    // Beneath the opaque splash both screens are built after the first frame; the workspace is drawn (taking no
    // input), and the login screen too where no stored login is there. Their glyphs and the renderer's shaders
    // are then ready when the splash goes, and, without a stored login, when the first login shows the workspace
    // (a software renderer compiles each new shader variant at its first draw: 60 ms of that press's first
    // frame). The workspace goes again when the login screen shows.
    readonly property bool next_screen_built: workspaceSlot.status === Loader.Ready
                                              && loginSlot.status === Loader.Ready
    // The first frame is the splash alone (the start-up shows the window once its picture is decoded): nothing
    // beneath it is built or decoded before that frame is out, so none of it takes the CPUs that frame needs.
    property bool first_frame_drawn: false
    Connections {
        target: root
        enabled: !root.first_frame_drawn
        function onFrameSwapped() { root.first_frame_drawn = true }
    }

    function screenIs(v) { return App.screen === v }

    // The rest of a click burst does not land on a view the burst brought (see PressBurst).
    Component.onCompleted: PressBurst.watch(root)

    // A screen built in the background goes only once it is whole, still in the background: dropped half made,
    // its children would go first while its own bindings already run, and those would read children gone.
    component ScreenSlot: Loader {
        property bool wanted: false
        active: false
        onWantedChanged: follow()
        onStatusChanged: follow()
        Component.onCompleted: follow()
        function follow() {
            if (wanted) active = true
            else if (status !== Loader.Loading) active = false
        }
    }

    // Nothing of the shown screen may end up out of reach.
    readonly property var login_screen: root.screenIs(ScreenId.Login) ? loginSlot.item : null
    minimumWidth: root.login_screen ? Math.ceil(root.login_screen.layout_min_width)
                  : (workspaceSlot.item && root.screenIs(ScreenId.Workspace)
                     ? Math.ceil(workspaceSlot.item.min_width) : 0)
    minimumHeight: root.login_screen ? Math.ceil(root.login_screen.layout_min_height)
                   : (workspaceSlot.item && root.screenIs(ScreenId.Workspace)
                      ? Math.ceil(workspaceSlot.item.min_height) : 0)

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
            if (event.key === Qt.Key_Up) code = NavKey.Up
            else if (event.key === Qt.Key_Down) code = NavKey.Down
            else if (event.key === Qt.Key_Return) code = NavKey.Enter
            else if (event.key === Qt.Key_Escape) code = NavKey.Escape
            if (code < 0 || !root.screenIs(ScreenId.Workspace)) { event.accepted = false; return }
            event.accepted = true
            App.nav_select(code)
        }

        // The splash is opaque and covers the whole window: nothing beneath it is drawn for the first frame
        // (its texts would be rasterised for a frame that shows none of them). Loaded by URL once that frame is
        // out, so the window's first load compiles none of it (nor the shapes its glow is drawn with).
        Loader {
            id: backdropSlot
            objectName: "backdropSlot"
            anchors.fill: parent
            active: root.first_frame_drawn || !root.screenIs(ScreenId.Splash)
            // Built in the idle time between frames under the splash; the splash going finishes it at once.
            asynchronous: root.screenIs(ScreenId.Splash)
            visible: !root.screenIs(ScreenId.Splash) || root.next_screen_built
            source: "qrc:/Vestria/SkinBackdrop.qml"
            onLoaded: item.objectName = "skinBackdrop"
        }
        Binding {
            target: backdropSlot.item
            property: "art"
            value: {
                var s = UiCatalog.skins[App.skin_index]
                return s === undefined ? 0 : s.art
            }
        }
        Binding {
            target: backdropSlot.item
            property: "motion"
            value: App.motion_enabled
        }

        // Both screens are loaded by URL: the window's first load resolves only the splash.
        // The login screen is built under the splash too (after the first frame), so the splash gives way to it
        // at once, also when a stored login's check fails.
        ScreenSlot {
            id: loginSlot
            objectName: "loginLoader"
            anchors.fill: parent
            wanted: root.screenIs(ScreenId.Login) || (root.screenIs(ScreenId.Splash) && root.first_frame_drawn)
            asynchronous: root.screenIs(ScreenId.Splash) || !wanted
            visible: root.screenIs(ScreenId.Login) || (root.screenIs(ScreenId.Splash) && !root.stored_login)
            enabled: root.screenIs(ScreenId.Login)
            source: "qrc:/Vestria/AppLoginScreen.qml"
        }

        // Under the splash the workspace is built after the first frame, in the idle time between frames; the
        // splash going (2 -> 1) finishes at once whatever is left, so the workspace is whole when it shows.
        // The splash giving way to the login screen drops it. A login builds it again, hidden, between frames
        // while its request is out; the answer finishes at once whatever is left, a refusal drops it.
        ScreenSlot {
            id: workspaceSlot
            objectName: "workspaceLoader"
            anchors.fill: parent
            wanted: root.screenIs(ScreenId.Splash) ? root.first_frame_drawn
                                                   : !root.screenIs(ScreenId.Login) || App.login_busy
            asynchronous: root.screenIs(ScreenId.Splash) || root.screenIs(ScreenId.Login) || !wanted
            visible: wanted && !root.screenIs(ScreenId.Login)
            enabled: !root.screenIs(ScreenId.Splash) && !root.screenIs(ScreenId.Login)
            source: "qrc:/Vestria/AppWorkspaceShell.qml"
        }

        ItemSlot {
            id: splashSlot
            objectName: "splashLoader"
            active: root.screenIs(ScreenId.Splash)
            delegate: SplashBrand {
                anchors.fill: parent
                version: App.version_text
            }
        }
    }
}
