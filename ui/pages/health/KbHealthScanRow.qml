import QtQuick
import QtQuick.Layouts
import Vestria

// One health scan: its title, then 得分 score · summary · time, each ending in "…" where longer than the row.
// Display only.
Rectangle {
    id: row

    required property int index
    required property var modelData

    function field(name) {
        return Ui.field_text(modelData, name)
    }

    width: ListView.view ? Ui.row_width(ListView.view) : implicitWidth
    height: 52
    color: Theme.row
    radius: Theme.radius_control

    ColumnLayout {
        x: 8
        y: 8
        width: Math.max(0, row.width - 16)
        height: 36
        spacing: 2

        Text {
            objectName: "kbHealthTitle"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: row.field("title")
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            font.weight: 600
            color: Theme.text
            elide: Text.ElideRight
        }

        Text {
            objectName: "kbHealthMeta"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: "得分 " + row.field("score") + " · " + row.field("summary") + " · " + row.field("time")
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_caption
            color: Theme.text_muted
            elide: Text.ElideRight
        }
    }
}
