import QtQuick
import Vestria

// One category chip: a 26-high pill exactly as wide as its label, highlighted when its row is selected.
// The highlight comes only with the next load's rows; a click sets nothing here.
Rectangle {
    id: chip

    required property int index
    required property var modelData
    readonly property bool selected: modelData ? modelData.selected === true : false

    signal clicked()

    width: label.implicitWidth
    height: 26
    radius: 13
    border.width: 1
    border.color: selected ? Theme.accent_dim : Theme.line
    color: selected ? Theme.accent_fill : "transparent"

    Text {
        id: label
        objectName: "chipLabel"
        x: (chip.width - width) / 2
        y: (26 - height) / 2
        text: Ui.field_text(chip.modelData, "label_text")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_body
        color: chip.selected ? Theme.accent : Theme.text_muted
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        objectName: "chipTouch"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
