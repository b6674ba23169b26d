pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Vestria

// Vertical scroll bar with two step buttons (10 px per press, never past either end) and a draggable thumb.
// Use beside a Flickable or ListView: StepScrollBar { flickable: list; x: list.x + list.width - width;
// y: list.y; height: list.height }. Shown only while the content is taller than the view.
Item {
    id: bar

    property Flickable flickable: null

    readonly property real top_end: flickable ? Ui.scroll_top(flickable) : 0
    readonly property real bottom_end: flickable ? Ui.scroll_bottom(flickable) : 0
    readonly property real track_y: 12
    readonly property real track_height: Math.max(0, height - 24)
    readonly property real thumb_height: !flickable || flickable.contentHeight <= 0 ? track_height
        : Math.min(track_height, Math.max(20, track_height * flickable.height / (flickable.contentHeight
                                                                                  + flickable.topMargin
                                                                                  + flickable.bottomMargin)))
    readonly property real fraction: bottom_end > top_end
        ? Math.min(1, Math.max(0, (flickable.contentY - top_end) / (bottom_end - top_end))) : 0

    implicitWidth: 12
    visible: flickable !== null && bottom_end > top_end

    component StepButton: Rectangle {
        id: button
        property bool up: true
        signal stepped()
        width: bar.width
        height: 12
        radius: Theme.radius_small
        color: area.containsMouse ? Theme.line : "transparent"
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillColor: Theme.text_muted
                startX: button.width / 2
                startY: button.up ? 3.5 : button.height - 3.5
                PathLine { x: button.width / 2 + 3.5; y: button.up ? button.height - 4 : 4 }
                PathLine { x: button.width / 2 - 3.5; y: button.up ? button.height - 4 : 4 }
                PathLine { x: button.width / 2; y: button.up ? 3.5 : button.height - 3.5 }
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onPressed: button.stepped()
        }
    }

    StepButton {
        objectName: "scrollStepUp"
        y: 0
        up: true
        onStepped: Ui.scroll_up(bar.flickable)
    }

    Rectangle {
        id: thumb
        objectName: "scrollThumb"
        x: 2
        width: bar.width - 4
        height: bar.thumb_height
        y: bar.track_y + bar.fraction * (bar.track_height - bar.thumb_height)
        radius: width / 2
        color: dragArea.containsMouse || dragArea.pressed ? "#3A352D" : Theme.line

        // Dragging moves the content; the thumb follows through its binding.
        MouseArea {
            id: dragArea
            property real press_y: 0
            property real press_content_y: 0
            anchors.fill: parent
            hoverEnabled: true
            onPressed: function (mouse) {
                press_y = mapToItem(bar, mouse.x, mouse.y).y
                press_content_y = bar.flickable.contentY
            }
            onPositionChanged: function (mouse) {
                if (!pressed || bar.track_height <= bar.thumb_height) return
                var dy = mapToItem(bar, mouse.x, mouse.y).y - press_y
                var per_px = (bar.bottom_end - bar.top_end) / (bar.track_height - bar.thumb_height)
                bar.flickable.contentY = Math.min(bar.bottom_end, Math.max(bar.top_end, press_content_y + dy * per_px))
            }
        }
    }

    StepButton {
        objectName: "scrollStepDown"
        y: bar.height - height
        up: false
        onStepped: Ui.scroll_down(bar.flickable)
    }
}
