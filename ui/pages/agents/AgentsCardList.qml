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

    ScrollBar.vertical: ListScrollBar {
        objectName: "cardListVerticalBar"
    }
    ScrollBar.horizontal: ListScrollBar {
        objectName: "cardListHorizontalBar"
    }
}
