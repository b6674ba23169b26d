import QtQuick
import QtQuick.Shapes
import Vestria

// A rounded rectangle filled with a circular radial gradient from `centre_color` at the middle to transparent at
// 0.7 of the radius (the distance from the middle to a corner). The backdrop's window glow and panel glows.
Item {
    id: glow

    property color centre_color: Theme.glow
    property real corner_radius: 0

    // Corner radius as a rectangle draws it: never more than half the shorter side.
    readonly property real r: Math.max(0, Math.min(corner_radius, width / 2, height / 2))
    readonly property real gradient_radius: Math.sqrt(width * width + height * height) / 2

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: glow.width / 2
                centerY: glow.height / 2
                centerRadius: glow.gradient_radius
                focalX: glow.width / 2
                focalY: glow.height / 2
                focalRadius: 0
                GradientStop { position: 0.0; color: glow.centre_color }
                GradientStop { position: 0.7; color: Qt.rgba(glow.centre_color.r, glow.centre_color.g, glow.centre_color.b, 0) }
            }
            startX: glow.r
            startY: 0
            PathLine { x: glow.width - glow.r; y: 0 }
            PathArc { x: glow.width; y: glow.r; radiusX: glow.r; radiusY: glow.r }
            PathLine { x: glow.width; y: glow.height - glow.r }
            PathArc { x: glow.width - glow.r; y: glow.height; radiusX: glow.r; radiusY: glow.r }
            PathLine { x: glow.r; y: glow.height }
            PathArc { x: 0; y: glow.height - glow.r; radiusX: glow.r; radiusY: glow.r }
            PathLine { x: 0; y: glow.r }
            PathArc { x: glow.r; y: 0; radiusX: glow.r; radiusY: glow.r }
        }
    }
}
