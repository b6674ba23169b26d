pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vestria

// "内嵌网页外观": title, hint, reset button, and the ten theme cards in one row. The row needs 1750 px; on a
// narrower section the row scrolls sideways inside its box, under its own bar, and the page keeps its width.
Item {
    id: section
    property int portal_theme_index: 0
    signal choose_portal_theme(int index)
    signal reset_portal_theme()

    readonly property real header_height: Math.max(34, title.implicitHeight, hint.implicitHeight)
    readonly property real cards_width: 10 * 168 + 9 * 6

    // The header row alone sets the section's minimum; the hint may elide away.
    implicitWidth: Math.ceil(title.implicitWidth) + resetButton.implicitWidth + 20
    implicitHeight: header_height + 8 + 132

    Text {
        id: title
        objectName: "themeTitle"
        x: 0
        width: implicitWidth
        height: section.header_height
        text: "内嵌网页外观"
        font.pixelSize: Theme.font_title
        font.weight: 700
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
    }

    Text {
        id: hint
        objectName: "themeHint"
        x: title.width + 10
        width: Math.max(0, section.width - title.width - resetButton.width - 20)
        height: section.header_height
        text: "点一下换皮肤，企业门户窗口立即跟着换（重启也保留）"
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    ActionButton {
        id: resetButton
        objectName: "themeResetButton"
        x: hint.x + hint.width + 10
        y: 0
        width: implicitWidth
        button_height: 34
        label: "恢复默认（星舰白）"
        action_key: "reset_portal_theme"
        onClicked: section.reset_portal_theme()
    }

    Card {
        id: cardArea
        objectName: "themeCardArea"
        x: 0
        y: section.header_height + 8
        width: section.width
        height: 132

        Flickable {
            id: cardScroll
            objectName: "themeCardScroll"
            x: 1
            y: 1
            width: Math.max(0, cardArea.width - 2)
            height: cardArea.height - 2
            clip: true
            contentWidth: section.cards_width + 14
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width

            ScrollBar.horizontal: ListScrollBar {
                objectName: "themeCardScrollH"
            }

            Row {
                objectName: "themeCardGrid"
                x: 7
                y: 7
                spacing: 6

                ModelRepeater {
                    model: 10
                    delegate: PortalThemeCard {
                        required property int index
                        objectName: "themeCard" + index
                        theme_index: index
                        portal_theme_index: section.portal_theme_index
                        onChoose_portal_theme: function (i) { section.choose_portal_theme(i) }
                    }
                }
            }
        }
    }
}
