import QtQuick
import QtQuick.Layouts

// The back button of the agents sub-pages: exactly as wide as its label, 34 high, no hover or pressed look.
Rectangle {
    id: button

    property string text: ""
    signal clicked()

    implicitWidth: label.implicitWidth
    implicitHeight: 34
    Layout.preferredWidth: Ui.cell_width(label.implicitWidth)
    Layout.minimumWidth: Ui.cell_width(label.implicitWidth)
    Layout.maximumWidth: Ui.cell_width(label.implicitWidth)
    Layout.preferredHeight: 34
    Layout.minimumHeight: 34
    Layout.maximumHeight: 34
    Layout.alignment: Qt.AlignTop
    color: Theme.button
    border.width: 1
    border.color: Theme.line
    radius: Theme.radius_control

    Text {
        id: label
        x: (button.width - width) / 2
        y: (34 - height) / 2
        text: button.text
        font.pixelSize: Theme.font_control
        font.weight: 600
        color: Theme.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
