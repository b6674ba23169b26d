import QtQuick
import Vestria

// One organisation figure, 34 high: label (140), value, and the caption flush with the right edge.
ListRow {
    id: row

    min_width: 156 + valueText.implicitWidth + captionText.implicitWidth

    height: 34
    color: "#111115"
    radius: Theme.radius_chip

    component Cell: Text {
        height: 34
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        verticalAlignment: Text.AlignVCenter
    }

    Cell {
        objectName: "statLabel"
        x: 8
        width: 140
        text: Ui.field_text(row.modelData, "label")
        color: Theme.text_muted
    }
    Cell {
        id: valueText
        objectName: "statValue"
        x: 148
        text: Ui.field_text(row.modelData, "value")
        color: Theme.text
    }
    Cell {
        id: captionText
        objectName: "statCaption"
        x: Math.max(valueText.x + valueText.width, row.width - 8 - width)
        text: Ui.field_text(row.modelData, "caption")
        font.pixelSize: Theme.font_caption
        color: Theme.text_faint
    }
}
