import QtQuick
import Vestria

// One flow of the flow list: name, origin chip and meta text on the first line, the description below.
// Display only. The width the texts leave is split equally after the name and before the meta text. A first
// line wider than the list makes the list scroll sideways; the row then reaches as far as the widest row.
ListRow {
    id: row

    min_width: natural_line + 20
    width: list ? list.wide_row_width : 0

    readonly property string name: modelData ? String(modelData.name || "") : ""
    readonly property string tag: modelData ? String(modelData.tag || "") : ""
    readonly property string meta: modelData ? String(modelData.category || "") + " · " + String(modelData.steps || "") : " · "
    readonly property string description: modelData ? String(modelData.description || "") : ""

    readonly property real natural_line: nameText.implicitWidth + tagText.implicitWidth + metaText.implicitWidth + 16
    // A long name or step text is never shortened: the line then runs past the card.
    readonly property real content_width: Math.max(natural_line, row.width - 20)
    readonly property real free_share: (content_width - natural_line) / 2
    readonly property real line_height: Math.max(18, nameText.implicitHeight, metaText.implicitHeight)

    height: 58
    color: Theme.row
    radius: Theme.radius_control

    Text {
        id: nameText
        objectName: "flowName"
        x: 10
        y: 10
        height: row.line_height
        text: row.name
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_control
        font.weight: 600
        color: Theme.text
    }

    Rectangle {
        id: chip
        objectName: "flowTagChip"
        x: 10 + nameText.implicitWidth + row.free_share + 8
        y: 10
        width: tagText.implicitWidth
        height: 18
        color: Theme.accent_shade
        border.width: 1
        border.color: Theme.accent_dim
        radius: Theme.radius_panel

        Text {
            id: tagText
            objectName: "flowTag"
            x: (chip.width - width) / 2
            y: (18 - height) / 2
            text: row.tag
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_caption
            color: Theme.accent
        }
    }

    Text {
        id: metaText
        objectName: "flowMeta"
        x: chip.x + chip.width + 8
        y: 10
        height: row.line_height
        text: row.meta
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_caption
        verticalAlignment: Text.AlignVCenter
        color: Theme.text_faint
    }

    Text {
        objectName: "flowDescription"
        x: 10
        y: 10 + row.line_height + 2
        width: row.content_width
        height: Math.max(implicitHeight, 38 - 2 - row.line_height)
        text: row.description
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
}
