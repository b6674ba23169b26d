import QtQuick
import QtQuick.Layouts
import Vestria

// One document: its title, then file name · size · chunks 切片 · time, each one line cut with "…".
Rectangle {
    id: row

    required property int index
    required property var modelData

    function field(name) {
        return Ui.field_text(modelData, name)
    }

    width: ListView.view ? Ui.row_width(ListView.view) : implicitWidth
    height: 44
    color: Theme.row
    radius: Theme.radius_chip

    ColumnLayout {
        x: 7
        y: 7
        width: Math.max(0, row.width - 14)
        height: 30
        spacing: 1

        Text {
            objectName: "kbDocTitle"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: row.field("title")
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font.pixelSize: Theme.font_body
            color: Theme.text
        }

        Text {
            objectName: "kbDocMeta"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: row.field("filename") + " · " + row.field("size") + " · " + row.field("chunks") + " 切片 · "
                  + row.field("created")
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font.pixelSize: Theme.font_caption
            color: Theme.text_faint
        }
    }
}
