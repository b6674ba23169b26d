import QtQuick
import Vestria

// One line of the settings information list: caption (150 px), value (elided), note at its natural width.
Rectangle {
    id: row
    required property var item

    readonly property string label_text: row.item && row.item.label !== undefined ? String(row.item.label) : ""
    readonly property string value_text: row.item && row.item.value !== undefined ? String(row.item.value) : ""
    readonly property string hint_text: row.item && row.item.hint !== undefined ? String(row.item.hint) : ""

    height: 38
    radius: 6
    color: "#131317"

    Text {
        objectName: "settingsItemLabel"
        x: 10
        width: 150
        height: 38
        text: row.label_text
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: "#948C7F"
        verticalAlignment: Text.AlignVCenter
    }

    Text {
        objectName: "settingsItemValue"
        x: 160
        width: Math.max(0, row.width - 20 - 150 - hint.width)
        height: 38
        text: row.value_text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: "#ECE5D5"
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    Text {
        id: hint
        objectName: "settingsItemHint"
        x: row.width - 10 - width
        width: implicitWidth
        height: 38
        text: row.hint_text
        textFormat: Text.PlainText
        font.pixelSize: 10
        color: "#615A51"
        verticalAlignment: Text.AlignVCenter
    }
}
