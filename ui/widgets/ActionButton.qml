import QtQuick
import Vestria

// A plain button of the pages: exactly as wide as its label, no hover or pressed look; the default look is
// the dark one, a caller sets fill, border and label colours for another.
Rectangle {
    id: button
    property string label: ""
    property color fill: Theme.button
    property color border_colour: Theme.line
    property color label_colour: Theme.text
    property int button_height: 38
    signal clicked()

    implicitWidth: labelText.implicitWidth
    implicitHeight: button_height
    radius: Theme.radius_control
    color: fill
    border.width: 1
    border.color: border_colour

    Text {
        id: labelText
        objectName: "buttonLabel"
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        text: button.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_control
        font.weight: 600
        color: button.label_colour
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        objectName: "buttonTouch"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
