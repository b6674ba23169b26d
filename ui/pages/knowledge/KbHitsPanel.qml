import QtQuick
import QtQuick.Layouts
import Vestria

// "检索结果（带来源）": the cited chunks of the last search, 168 high whatever their number; more rows scroll.
Rectangle {
    id: panel
    objectName: "kbHitsPanel"

    required property var hits

    color: Theme.card
    border.width: 1
    border.color: Theme.line
    radius: Theme.radius_card

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 4

        Text {
            Layout.fillWidth: true
            text: "检索结果（带来源）"
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            font.weight: 600
            color: Theme.text
        }

        RecordList {
            objectName: "kbHitList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: panel.hits
            delegate: KbHitItem {}
        }
    }
}
