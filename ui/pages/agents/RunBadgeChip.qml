import QtQuick

// The run-mode chip beside the result title: the badge colour as text, tinted fill and border.
Rectangle {
    id: chip

    required property string text
    required property color colour

    implicitWidth: label.implicitWidth
    implicitHeight: 20
    height: 20
    radius: Theme.radius_card
    color: Qt.rgba(colour.r, colour.g, colour.b, 46 / 255)
    border.width: 1
    border.color: Qt.rgba(colour.r, colour.g, colour.b, 153 / 255)

    Text {
        id: label
        objectName: "badgeText"
        x: (chip.width - width) / 2
        y: (20 - height) / 2
        text: chip.text
        textFormat: Text.PlainText
        color: chip.colour
        font.pointSize: Ui.points(10.5)
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
