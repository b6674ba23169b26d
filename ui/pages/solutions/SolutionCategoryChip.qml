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
    border.color: selected ? "#8A6F3D" : "#292621"
    color: selected ? "#241D12" : "transparent"

    Text {
        id: label
        objectName: "chipLabel"
        x: (chip.width - width) / 2
        y: (26 - height) / 2
        text: Ui.field_text(chip.modelData, "label_text")
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: chip.selected ? "#D9A85C" : "#948C7F"
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        objectName: "chipTouch"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
