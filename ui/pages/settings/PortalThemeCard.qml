import QtQuick
import Vestria

// One embedded-web theme in its own colours; marked while it is the theme in use. A click asks for the theme
// (the card changes nothing itself: the mark follows portal_theme_index when the window writes it).
Rectangle {
    id: card
    required property int theme_index
    property int portal_theme_index: 0
    signal choose_portal_theme(int index)

    readonly property var theme: {
        var t = UiCatalog.portal_themes[card.theme_index]
        return t === undefined ? null : t
    }
    readonly property bool selected: Math.abs(card.portal_theme_index - card.theme_index) < 1e-6
    readonly property color accent: theme ? theme.accent : "transparent"
    readonly property color text_colour: theme ? theme.text : "transparent"

    width: 168
    height: 52
    radius: Theme.radius_control
    color: theme ? theme.background : "transparent"
    border.width: selected ? 2 : 1
    border.color: selected ? accent : Theme.line

    Rectangle {
        objectName: "themeSwatch"
        x: 8
        y: 0
        width: 22
        height: 22
        radius: Theme.radius_chip
        color: card.accent
    }

    // The two lines share the card's height: each gets its text's height plus half of what is left.
    Item {
        x: 37
        width: 123
        height: 52
        readonly property real spare: Math.max(0, 52 - nameText.implicitHeight - statusText.implicitHeight) / 2

        Text {
            id: nameText
            objectName: "themeName"
            y: 0
            width: 123
            text: card.theme ? card.theme.name : ""
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_small
            font.weight: 700
            color: card.text_colour
            clip: true
        }

        Text {
            id: statusText
            objectName: "themeStatus"
            y: nameText.implicitHeight + parent.spare
            width: 123
            text: card.selected ? "✓ 使用中" : "点一下切换"
            font.pixelSize: 9
            color: card.text_colour
            opacity: 0.65
            clip: true
        }
    }

    MouseArea {
        objectName: "themeCardTouch"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.choose_portal_theme(card.theme_index)
    }
}
