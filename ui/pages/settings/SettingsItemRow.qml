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
    radius: Theme.radius_chip
    color: Theme.row

    Text {
        objectName: "settingsItemLabel"
        x: 10
        width: 150
        height: 38
        text: row.label_text
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
    }

    Text {
        objectName: "settingsItemValue"
        x: 160
        width: Math.max(0, row.width - 20 - 150 - hint.width)
        height: 38
        text: row.value_text
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_body
        color: Theme.text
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
        font.pixelSize: Theme.font_caption
        color: Theme.text_faint
        verticalAlignment: Text.AlignVCenter
    }
}
