import QtQuick
import Vestria

// One catalogue entry of the feature hub: icon tile, title and optional subtitle, 44 px high.
Rectangle {
    id: row
    property string icon: ""
    property string title: ""
    property string subtitle: ""
    property bool is_current: false
    property bool highlighted: false
    signal clicked()

    height: 44
    radius: Theme.radius_control
    border.width: 1
    color: is_current ? Theme.accent_shade : (highlighted ? "#15130F" : "transparent")
    border.color: (is_current || highlighted) ? Theme.accent_line : "transparent"

    // The icon tile sits at the top edge of the row, not centred in its height.
    Rectangle {
        id: tile
        objectName: "hubEntryTile"
        x: 8
        y: 0
        width: 24
        height: 24
        radius: Theme.radius_row
        color: row.is_current ? Theme.accent : Theme.hover

        Text {
            objectName: "hubEntryGlyph"
            x: (24 - width) / 2
            y: (24 - height) / 2
            text: row.icon
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            font.weight: 700
            color: row.is_current ? Theme.on_accent : Theme.text_muted
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // Text column: each line gets its natural height plus an equal share of what is left of the 44 px.
    Item {
        id: textColumn
        x: 41
        y: 0
        width: Math.max(0, row.width - 49)
        height: 44

        readonly property bool has_subtitle: row.subtitle !== ""
        readonly property real title_h: titleText.implicitHeight
        readonly property real subtitle_h: has_subtitle ? subtitleText.implicitHeight : 0
        readonly property real share: has_subtitle ? Math.max(0, 44 - title_h - subtitle_h - 1) / 2 : 0

        Text {
            id: titleText
            objectName: "hubEntryTitle"
            x: 0
            y: 0
            width: textColumn.width
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_control
            font.weight: row.is_current ? 600 : 400
            color: row.is_current ? Theme.text : Theme.text_muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Text {
            id: subtitleText
            objectName: "hubEntrySubtitle"
            visible: textColumn.has_subtitle
            x: 0
            y: textColumn.title_h + textColumn.share + 1
            width: textColumn.width
            text: row.subtitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_caption
            color: Theme.text_faint
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
