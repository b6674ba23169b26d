import QtQuick
import QtQuick.Controls.Basic
import Vestria

// The single-column card list of the agents sub-pages: cards are created for the visible rows only, stacked
// without gaps and as wide as the list; the content widens to the widest minimum of the cards created, and
// each 14-px scroll bar shows only while the content overflows in its direction. Delegates report their
// minimum width with note_card_width().
ListView {
    id: list

    property real widest_card: 0

    function note_card_width(w) {
        if (w > list.widest_card) list.widest_card = w
    }

    clip: true
    spacing: 0
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.AutoFlickIfNeeded
    contentWidth: Math.max(list.width, list.widest_card)
    Accessible.role: Accessible.List

    ScrollBar.vertical: ScrollBar {
        objectName: "cardListVerticalBar"
        width: 14
        policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
    ScrollBar.horizontal: ScrollBar {
        objectName: "cardListHorizontalBar"
        height: 14
        policy: list.contentWidth > list.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
}
