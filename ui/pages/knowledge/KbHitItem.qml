import QtQuick
import QtQuick.Layouts
import Vestria

// One cited chunk: its document's title with the chunk reference, then the chunk's text; one line each.
Rectangle {
    id: row

    required property int index
    required property var modelData

    function field(name) {
        return Ui.field_text(modelData, name)
    }

    width: ListView.view ? Ui.row_width(ListView.view) : implicitWidth
    height: 46
    color: Theme.row
    radius: Theme.radius_chip

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 5
        spacing: 0

        Text {
            objectName: "kbHitLabel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: row.field("title") + "  [切片 " + row.field("meta") + "]"
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font.pixelSize: Theme.font_small
            color: Theme.accent
        }

        Text {
            objectName: "kbHitSnippet"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: row.field("snippet")
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font.pixelSize: Theme.font_caption
            color: Theme.text_muted
        }
    }
}
