import QtQuick
import QtQuick.Layouts

// A button of the knowledge-base search bar: exactly as wide as its label, 38 high, no hover or pressed
// look; only the cursor turns into the pointing hand.
Rectangle {
    id: button

    property string label: ""
    property bool gold: false
    signal clicked()

    Layout.preferredWidth: Ui.cell_width(labelText.implicitWidth)
    Layout.minimumWidth: Ui.cell_width(labelText.implicitWidth)
    Layout.maximumWidth: Ui.cell_width(labelText.implicitWidth)
    Layout.preferredHeight: 38
    height: 38
    color: gold ? Theme.accent : Theme.button
    border.width: 1
    border.color: gold ? Theme.accent : Theme.line
    radius: Theme.radius_control

    Text {
        id: labelText
        x: (button.width - width) / 2
        y: (38 - height) / 2
        text: button.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_control
        font.weight: 600
        color: button.gold ? Theme.on_accent : Theme.text
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
