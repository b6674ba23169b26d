import QtQuick
import QtQuick.Layouts
import Vestria

// "检索结果（带来源）": the cited chunks of the last search, 168 high whatever their number; more rows scroll.
Rectangle {
    id: panel
    objectName: "kbHitsPanel"

    required property var hits

    color: "#101014"
    border.width: 1
    border.color: "#292621"
    radius: 10

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 4

        Text {
            Layout.fillWidth: true
            text: "检索结果（带来源）"
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: 600
            color: "#ECE5D5"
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
