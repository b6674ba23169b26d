import QtQuick
import QtQuick.Layouts
import Vestria

// "检索结果（带来源）": the cited chunks of the last search, 168 high whatever their number; more rows scroll.
Card {
    id: panel
    objectName: "kbHitsPanel"

    required property var hits

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 4

        CardTitle {
            Layout.fillWidth: true
            text: "检索结果（带来源）"
            font.pixelSize: Theme.font_body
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
