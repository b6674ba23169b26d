import QtQuick
import QtQuick.Layouts
import Vestria

// "检索结果（带来源）": the cited chunks of the last search, 168 high whatever their number; more rows scroll.
// Without rows, the box in their place says why (no hit, the search failed, or it runs).
Card {
    id: panel
    objectName: "kbHitsPanel"

    required property var hits
    required property int hits_state
    required property string hits_text

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 4

        CardTitle {
            Layout.fillWidth: true
            text: "检索结果（带来源）"
            font.pixelSize: Theme.font_body
        }

        EmptyState {
            objectName: "kbHitsEmpty"
            visible: panel.hits_state !== PartState.Rows
            Layout.fillWidth: true
            text: panel.hits_text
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
