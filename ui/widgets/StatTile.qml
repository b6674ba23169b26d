import QtQuick
import QtQuick.Layouts
import Vestria

// Card with one key figure. Use in a row: StatTile { label: "…"; value: page_text; hint: "…"; large: flag;
// alert: flag; Layout.fillWidth: true } (the card's height is fixed: 104, or 124 when large).
Card {
    id: tile

    property string label: ""
    property string value: "—"
    property string hint: ""
    property bool large: false
    property bool alert: false

    readonly property real card_height: large ? 124 : 104

    implicitWidth: Math.max(labelText.implicitWidth, valueText.implicitWidth, hintText.implicitWidth) + 32
    // The least width that shows the figure whole.
    readonly property real figure_width: Math.ceil(valueText.implicitWidth) + 32
    implicitHeight: card_height
    height: card_height
    Layout.minimumHeight: card_height
    Layout.maximumHeight: card_height

    Rectangle {
        objectName: "statTileAccent"
        x: 0
        y: 14
        width: 3
        height: tile.card_height - 28
        radius: 2
        color: tile.alert ? "#962620" : Theme.accent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 14
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        spacing: 4

        Text {
            id: labelText
            objectName: "statTileLabel"
            Layout.fillWidth: true
            text: tile.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            color: Theme.text_muted
            elide: Text.ElideRight
        }

        Text {
            id: valueText
            objectName: "statTileValue"
            Layout.fillWidth: true
            text: tile.value
            textFormat: Text.PlainText
            font.pixelSize: tile.large ? 36 : 26
            font.weight: Font.Bold
            color: Theme.text
            // In a tile narrower than its figure (the demo view's large figures at the narrowest window) the
            // figure is drawn a little smaller, down to 20 px, and only then ends in "…", never in half a glyph.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 20
            elide: Text.ElideRight
        }

        Text {
            id: hintText
            objectName: "statTileHint"
            Layout.fillWidth: true
            text: tile.large ? "" : tile.hint
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_small
            color: Theme.text_faint
            elide: Text.ElideRight
        }
    }
}
