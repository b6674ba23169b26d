pragma ComponentBehavior: Bound
import QtQuick

// One side panel of the backdrop: artwork, a dark fade along its inner edge and a glow that pulses with the
// frame parity. The right panel is `mirrored` (its inner edge is its left edge).
Item {
    id: panel

    property real frame_parity: 0
    property url side_image
    property real panel_height: 0
    property real panel_width: 0
    property bool mirrored: false
    property real panel_x: 0

    x: panel_x
    y: 0
    width: panel_width
    height: panel_height
    clip: true

    Image {
        objectName: "backdropPanelArt"
        x: 0
        y: 0
        width: panel.panel_width
        height: panel.panel_height
        source: panel.side_image
        fillMode: Image.PreserveAspectCrop
        mipmap: true
        opacity: 0.62
    }

    ItemSlot {
        active: panel.mirrored
        delegate: Rectangle {
            objectName: "BackdropVariantA"
            x: 0
            y: 0
            width: 60
            height: panel.panel_height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#F008080A" }
                GradientStop { position: 0.55; color: "#6B08080A" }
                GradientStop { position: 1.0; color: "#0008080A" }
            }
        }
    }

    ItemSlot {
        active: !panel.mirrored
        delegate: Rectangle {
            objectName: "BackdropVariantB"
            x: panel.panel_width - 60
            y: 0
            width: 60
            height: panel.panel_height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#0008080A" }
                GradientStop { position: 0.45; color: "#6B08080A" }
                GradientStop { position: 1.0; color: "#F008080A" }
            }
        }
    }

    RadialGlow {
        objectName: "backdropPanelGlow"
        x: panel.panel_width * 0.18
        y: panel.panel_height * 0.16
        width: panel.panel_width * 0.64
        height: panel.panel_height * 0.7
        corner_radius: panel.panel_width * 0.64 * 0.5
        opacity: 0.1 + 0.16 * panel.frame_parity
        centre_color: "#55FFD9A8"
    }
}
