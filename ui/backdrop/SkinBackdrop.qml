pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// Window backdrop, bound by AppRoot: base colour, centre artwork, animated side panels, shade and glow.
// The skin reaches it only as `art` (0 = solid skin) and `motion`.
Rectangle {
    id: backdrop

    property int art: 1
    property bool motion: true
    property bool side_layers_enabled: true

    // Changed only by the timer; kept while the timer is stopped.
    property int step: 0
    readonly property var frame_table: [0, 0, 1, 1, 2, 2, 3, 3]
    readonly property var glow_table: [0.14, 0.2, 0.2, 0.27, 0.27, 0.33, 0.33, 0.24]

    function mod(a, n) { var r = a % n; return r < 0 ? r + n : r }
    function entry(table, i) { var v = table[i]; return v === undefined ? 0 : v }

    readonly property int side_frame: entry(frame_table, mod(step, 8))
    readonly property real glow: entry(glow_table, mod(step, 8))
    readonly property bool timer_running: motion && art > 0
    readonly property bool side_visible: width >= 2000 && side_layers_enabled && art > 0
    readonly property url left_image: side_frame_url("left", side_frame)
    readonly property url right_image: side_frame_url("right", side_frame)
    readonly property url centre_image: art === 2 ? "qrc:/Vestria/assets/backdrop-flame.jpg"
                                      : art === 3 ? "qrc:/Vestria/assets/backdrop-gold.jpg"
                                                  : "qrc:/Vestria/assets/backdrop-dragon.jpg"
    readonly property real panel_width: Math.min(Math.max(width * 0.122, 320), 420)
    readonly property real glow_width: Math.min(width * 0.44, 760)
    readonly property real glow_height: Math.min(height * 0.62, 620)
    readonly property real glow_x: width * 0.3 + glow * 180
    readonly property real glow_radius: glow_width * 0.5

    // The size the centre artwork is decoded at: the size it is drawn. A resize decodes it again once the new
    // size has held for a moment, not at every step of a drag; until then the picture is scaled.
    property size art_decode_size: Qt.size(0, 0)
    function drawn_art_size() { return Qt.size(Math.round(width), Math.round(height * 1.04)) }
    function follow_size() {
        if (width <= 0 || height <= 0) return
        if (art_decode_size.width <= 0) art_decode_size = drawn_art_size()
        else art_resize.restart()
    }
    onWidthChanged: follow_size()
    onHeightChanged: follow_size()
    Component.onCompleted: follow_size()

    Timer {
        id: art_resize
        interval: 300
        onTriggered: backdrop.art_decode_size = backdrop.drawn_art_size()
    }

    function side_frame_url(side, frame) {
        var n = frame === 0 ? 0 : frame === 1 ? 1 : frame === 2 ? 2 : 3
        return "qrc:/Vestria/assets/side-" + side + "-" + n + ".jpg"
    }

    color: Theme.window
    clip: true

    // Runs only with motion on and a dragon skin; a binding on running neither restarts a running timer nor
    // resets its period, and stopping it leaves `step` as it is.
    Timer {
        id: backdrop_timer
        objectName: "backdropTimer"
        interval: 2500
        repeat: true
        running: backdrop.timer_running
        onTriggered: backdrop.step = backdrop.mod(backdrop.step + 1, 8)
    }

    ItemSlot {
        objectName: "backdropCentreArtSlot"
        // Only once the backdrop shows: under the splash of the first frame it would take the CPUs the splash
        // needs.
        active: backdrop.art > 0 && backdrop.visible
        // Decoded at the size it is drawn (whole pixels), off the UI thread, and kept only as its texture.
        delegate: StillPicture {
            objectName: "BackdropCentreArt"
            x: 0
            y: 0
            width: backdrop.width
            height: backdrop.height * 1.04
            fillMode: Image.PreserveAspectCrop
            source: backdrop.art_decode_size.width > 0 ? backdrop.centre_image : ""
            sourceSize.width: backdrop.art_decode_size.width
            sourceSize.height: backdrop.art_decode_size.height
            // Drawn at 0.6 beneath the shade, a 16-bit picture's steps are finer than the window's own.
            low_depth: true
            opacity: 0.6
        }
    }

    ItemSlot {
        objectName: "backdropLeftPanelSlot"
        active: backdrop.side_visible
        delegate: BackdropLayer {
            objectName: "BackdropLeftPanel"
            panel_width: backdrop.panel_width
            panel_height: backdrop.height
            panel_x: 0
            mirrored: false
            side_image: backdrop.left_image
            frame_parity: backdrop.mod(backdrop.side_frame, 2)
        }
    }

    ItemSlot {
        objectName: "backdropRightPanelSlot"
        active: backdrop.side_visible
        delegate: BackdropLayer {
            objectName: "BackdropRightPanel"
            panel_width: backdrop.panel_width
            panel_height: backdrop.height
            panel_x: backdrop.width - backdrop.panel_width
            mirrored: true
            side_image: backdrop.right_image
            frame_parity: backdrop.mod(backdrop.side_frame, 2)
        }
    }

    Rectangle {
        objectName: "backdropShade"
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: "#5207060A" }
            GradientStop { position: 0.38; color: "#1A07060A" }
            GradientStop { position: 0.78; color: "#B807060A" }
            GradientStop { position: 1.0; color: "#EE07060A" }
        }
    }

    RadialGlow {
        objectName: "backdropGlow"
        x: backdrop.glow_x
        y: backdrop.height * 0.1
        width: backdrop.glow_width
        height: backdrop.glow_height
        corner_radius: backdrop.glow_radius
        opacity: backdrop.glow
        centre_color: Theme.glow
    }
}
