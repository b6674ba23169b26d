pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vestria

// "皮肤": title, summary, the dynamic-skins switch and "恢复默认", over the 3 x 4 grid of the twelve skins.
// Keeps no state: the switch and the marked tile follow the two inputs the window writes back.
Item {
    id: section
    property int skin_index: 0
    property bool motion_enabled: true
    signal select_skin(int index)
    signal reset_appearance()
    signal toggle_motion()

    readonly property real header_height: Math.max(26, title.implicitHeight, description.implicitHeight)

    implicitWidth: Math.max(50, title.implicitWidth + description.implicitWidth + motionToggle.width
                                + resetButton.width + 24)
    height: 460

    // A pill as wide as its label, 26 px high.
    component Pill: Rectangle {
        id: pill
        property string label: ""
        property color label_colour: Theme.text_muted
        signal clicked()
        width: pillLabel.implicitWidth
        height: 26
        radius: 13
        border.width: 1
        Text {
            id: pillLabel
            objectName: pill.objectName === "" ? "" : pill.objectName + "Label"
            x: (pill.width - width) / 2
            y: (26 - height) / 2
            text: pill.label
            font.pixelSize: Theme.font_small
            color: pill.label_colour
            verticalAlignment: Text.AlignVCenter
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: pill.clicked()
        }
    }

    Text {
        id: title
        objectName: "skinsTitle"
        x: 0
        width: implicitWidth
        height: section.header_height
        text: "皮肤"
        font.pixelSize: Theme.font_heading
        font.weight: 700
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
    }

    Text {
        id: description
        objectName: "skinsDescription"
        x: title.width + 8
        width: Math.max(0, section.width - title.width - motionToggle.width - resetButton.width - 24)
        height: section.header_height
        text: "12 套：8 纯色 + 4 动态，默认龙腾双侧·曜石黑"
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
    }

    Pill {
        id: motionToggle
        objectName: "motionToggle"
        x: description.x + description.width + 8
        y: 0
        label: section.motion_enabled ? "动态皮肤：开" : "动态皮肤：关"
        label_colour: section.motion_enabled ? Theme.accent : Theme.text_muted
        color: section.motion_enabled ? Theme.accent_fill : Theme.button
        border.color: section.motion_enabled ? Theme.accent_dim : Theme.line
        onClicked: section.toggle_motion()
    }

    Pill {
        id: resetButton
        objectName: "skinsResetButton"
        x: motionToggle.x + motionToggle.width + 8
        y: 0
        label: "恢复默认"
        color: "transparent"
        border.color: Theme.line
        onClicked: section.reset_appearance()
    }

    Flickable {
        id: skinScroll
        objectName: "skinScroll"
        x: 0
        y: section.header_height + 10
        width: Math.max(50, section.width)
        height: Math.max(50, section.height - y)
        clip: true
        contentWidth: Math.max(width, 30)
        contentHeight: Math.max(height, 3 * 128 + 2 * 10)
        boundsBehavior: Flickable.StopAtBounds
        // A grid that fits hands the wheel on to the page.
        interactive: contentHeight > height || contentWidth > width
        ScrollBar.vertical: ListScrollBar { }
        ScrollBar.horizontal: ListScrollBar { }

        ModelRepeater {
            model: 3
            delegate: SkinGridRow {
                required property int index
                objectName: "skinGridRow" + index
                row: index
                y: index * (128 + 10)
                width: skinScroll.contentWidth
                skin_index: section.skin_index
                onSelect_skin: function (i) { section.select_skin(i) }
            }
        }
    }
}
