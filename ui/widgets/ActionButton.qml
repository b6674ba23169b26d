import QtQuick
import Vestria

// The one button of the window: exactly as wide as its label, no hover or pressed look; the default look is the
// dark one, a caller sets fill, border and label colours for another. A button that starts an action names the
// action's key (App's action starter): while the key is held the button looks busy (dimmed, busy cursor); the
// starter itself ignores presses meanwhile. `busy` shows the same look for a reason of the caller's, and then a
// click raises nothing. Its parts are buttonFace, buttonLabel and buttonTouch, or <parts>Face, <parts>Label and
// <parts>Area when `parts` names them.
Item {
    id: button
    property string label: ""
    property color fill: Theme.button
    property color border_colour: Theme.line
    property color label_colour: Theme.text
    property int button_height: 38
    property string action_key: ""
    property bool busy: false
    // Only a face that changes with its caller's state fades between colours.
    property bool animate_face: false
    property string parts: ""
    readonly property var held_keys: App.busy_actions
    readonly property bool busy_shown: busy || (action_key !== "" && held_keys.indexOf(action_key) >= 0)
    readonly property alias label_item: labelText
    signal clicked()

    implicitWidth: labelText.implicitWidth
    implicitHeight: button_height
    opacity: busy_shown ? 0.4 : 1.0
    // Drawn as one group while dimmed, so the face does not show through the label.
    layer.enabled: opacity < 1.0

    Rectangle {
        id: face
        objectName: button.parts === "" ? "buttonFace" : button.parts + "Face"
        width: button.width
        height: button.height
        radius: Theme.radius_control
        color: button.fill
        border.width: 1
        border.color: button.border_colour
        Behavior on color {
            enabled: button.animate_face
            ColorAnimation { duration: 120; easing.type: Easing.Linear }
        }
    }

    Text {
        id: labelText
        objectName: button.parts === "" ? "buttonLabel" : button.parts + "Label"
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        text: button.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_control
        font.weight: 600
        color: button.label_colour
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        objectName: button.parts === "" ? "buttonTouch" : button.parts + "Area"
        anchors.fill: parent
        cursorShape: button.busy_shown ? Qt.BusyCursor : Qt.PointingHandCursor
        onClicked: if (!button.busy) button.clicked()
    }
}
