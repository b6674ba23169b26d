import QtQuick
import Vestria

// One organisation figure, 34 high: label (140), value, and the caption flush with the right edge.
ListRow {
    id: row

    min_width: 156 + valueText.implicitWidth + captionText.implicitWidth

    height: 34
    color: "#111115"
    radius: 6

    component Cell: Text {
        height: 34
        textFormat: Text.PlainText
        font.pixelSize: 11
        verticalAlignment: Text.AlignVCenter
    }

    Cell {
        objectName: "statLabel"
        x: 8
        width: 140
        text: Ui.field_text(row.modelData, "label")
        color: "#948C7F"
    }
    Cell {
        id: valueText
        objectName: "statValue"
        x: 148
        text: Ui.field_text(row.modelData, "value")
        color: "#ECE5D5"
    }
    Cell {
        id: captionText
        objectName: "statCaption"
        x: Math.max(valueText.x + valueText.width, row.width - 8 - width)
        text: Ui.field_text(row.modelData, "caption")
        font.pixelSize: 10
        color: "#615A51"
    }
}
