import QtQuick
import QtQuick.Layouts
import Vestria

// One decision: title over reason · time on the left, then its status word, gold while it reads "待决策".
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

    RowLayout {
        anchors.fill: parent
        anchors.margins: 7
        spacing: 10

        ColumnLayout {
            Layout.fillHeight: true
            Layout.fillWidth: true
            spacing: 1

            Text {
                objectName: "decisionTitle"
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
                objectName: "decisionMeta"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: row.field("reason") + " · " + row.field("time")
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
            }
        }

        Text {
            objectName: "decisionStatus"
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.minimumWidth: implicitWidth
            text: row.field("status")
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.font_small
            color: row.field("status") === "待决策" ? Theme.accent : Theme.text_muted
        }
    }
}
