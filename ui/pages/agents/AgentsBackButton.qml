import QtQuick
import QtQuick.Layouts

// The back button of the agents sub-pages: exactly as wide as its label, 34 high, no hover or pressed look.
Rectangle {
    id: button

    property string text: ""
    signal clicked()

    implicitWidth: label.implicitWidth
    implicitHeight: 34
    Layout.preferredWidth: label.implicitWidth
    Layout.minimumWidth: label.implicitWidth
    Layout.maximumWidth: label.implicitWidth
    Layout.preferredHeight: 34
    Layout.minimumHeight: 34
    Layout.maximumHeight: 34
    Layout.alignment: Qt.AlignTop
    color: "#16161C"
    border.width: 1
    border.color: "#292621"
    radius: 8

    Text {
        id: label
        x: (button.width - width) / 2
        y: (34 - height) / 2
        text: button.text
        font.pixelSize: 13
        font.weight: 600
        color: "#ECE5D5"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
