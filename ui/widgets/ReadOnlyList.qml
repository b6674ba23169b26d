import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Read-only vertical list of fixed-height rows with the standard scroll bars, each shown whenever the
// content overflows. Use: ReadOnlyList { rows: page.some_list; row_height: 40; delegate: SomeRow { } }.
// A new `rows` list keeps the scroll offset as far as the new content allows. A row that may be wider than
// the list calls ListView.view.note_row_width(its minimum width), and the list then scrolls sideways for as
// long as such a row exists. Rows are row_width wide: the vertical bar, while shown, covers none of them. A row
// whose background should reach as far as the widest row (a card) is wide_row_width wide: scrolled to the end,
// it ends where the bar begins.
ModelList {
    id: list

    property var rows: []
    property real row_height: 40
    // The largest minimum width among the rows that exist now.
    property real widest_row: 0
    readonly property real row_width: Math.max(0, width - vbar.room)
    readonly property real wide_row_width: Math.max(row_width, widest_row)
    // The fill of the bars' strips (see ListScrollBar): the card the list sits on; a list on the page's own
    // backdrop sets "transparent".
    property color bar_backdrop: Theme.card

    // A row now `w` wide that counted `was` before: only the widest row shrinking makes the others count again.
    function note_row_width(w, was) {
        if (w >= widest_row) widest_row = w
        else if (was >= widest_row) measure_rows()
    }
    // A row that lost its instance (scrolled far out of view, or its model row gone) no longer widens the list.
    function row_gone(was) {
        if (was >= widest_row && widest_row > 0) measure_rows()
    }
    function measure_rows() {
        if (!contentItem) return
        var w = 0
        var kids = contentItem.children
        for (var i = 0; i < kids.length; ++i) {
            var k = kids[i]
            if (k.min_width !== undefined && !k.gone && k.min_width > w) w = k.min_width
        }
        widest_row = w
    }

    // Replacing the model would jump to the top; keep the offset, clamped to the new content.
    onRowsChanged: {
        if (released) return
        var keep = contentY
        widest_row = 0
        model = rows
        restore_offset(keep)
    }
    Component.onCompleted: model = rows

    function restore_offset(keep) {
        var count = rows && rows.length !== undefined ? rows.length : 0
        contentY = Math.max(0, Math.min(keep, count * row_height + bottomMargin - height))
    }

    // A narrower content pulls a sideways offset back inside it.
    onContentWidthChanged: if (contentX > Math.max(0, contentWidth - width)) contentX = Math.max(0, contentWidth - width)

    implicitWidth: 50
    implicitHeight: 50
    Layout.minimumWidth: 50
    Layout.minimumHeight: 50
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.AutoFlickIfNeeded
    // Written a turn later: setting contentWidth lays the list out, which can show the vertical bar whose
    // room this width holds, and an immediate binding would then loop.
    Binding on contentWidth {
        value: Math.max(list.width, list.widest_row + vbar.room)
        delayed: true
    }
    Accessible.role: Accessible.List
    // No current row: a ListView keeps its current row's instance for good, and row 0 would then widen the
    // list long after it scrolled away.
    currentIndex: -1

    // The last row scrolls clear of the sideways bar; a turn later, as the content width above (the margin
    // changes the view's extent, which can show or hide the bars).
    Binding on bottomMargin {
        value: hbar.room
        delayed: true
    }
    ScrollBar.vertical: ListScrollBar {
        id: vbar
        objectName: "listScrollV"
        backdrop: list.bar_backdrop
    }
    ScrollBar.horizontal: ListScrollBar {
        id: hbar
        objectName: "listScrollH"
        backdrop: list.bar_backdrop
    }
}
