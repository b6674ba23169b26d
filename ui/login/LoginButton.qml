import QtQuick
import Vestria

// Button of the login screen: exactly as wide as its label, no hover or pressed look. The busy test sits here,
// at the moment of the click, so a press while a login runs raises nothing.
Item {
    id: button
    property string text: ""
    property bool busy: false
    property color face_colour: Theme.button
    property color border_colour: Theme.line
    property color label_colour: Theme.text
    // Only the main button fades its face when the e-mail panel opens or closes.
    property bool animate_face: false
    readonly property alias label_item: label

    signal activated()

    width: label.implicitWidth
    height: 34
    opacity: busy ? 0.4 : 1.0
    // Drawn as one group while dimmed, so the face does not show through the label.
    layer.enabled: opacity < 1.0

    Rectangle {
        id: face
        objectName: button.objectName + "Face"
        x: 0
        y: 0
        width: button.width
        height: button.height
        radius: Theme.radius_control
        border.width: 1
        border.color: button.border_colour
        color: button.face_colour
        Behavior on color {
            enabled: button.animate_face
            ColorAnimation { duration: 120; easing.type: Easing.Linear }
        }

        Text {
            id: label
            objectName: button.objectName + "Label"
            x: (face.width - width) / 2
            y: (face.height - height) / 2
            text: button.text
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.font_control
            font.weight: 600
            color: button.label_colour
        }

        MouseArea {
            objectName: button.objectName + "Area"
            x: 0
            y: 0
            width: face.width
            height: face.height
            cursorShape: Qt.PointingHandCursor
            onClicked: if (!button.busy) button.activated()
        }
    }
}
