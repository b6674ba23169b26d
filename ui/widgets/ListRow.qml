import QtQuick

// A row of a ReadOnlyList: as wide as the list's rows, fixed height set by the row. A row whose texts may need
// more than the list's width sets min_width; the list then scrolls sideways. Use as the root of a row component:
// ListRow { min_width: 84 + name.implicitWidth; height: 40; Text { id: name; text: Ui.field_text(modelData, "name") } }.
Rectangle {
    id: row

    required property int index
    required property var modelData
    property real min_width: 0
    // Set while the row is being destroyed or waits in the pool, so the list leaves it out of its widest row.
    property bool gone: false
    // The width the row last counted with in its list (0 while gone): the list looks at its other rows again only
    // when the widest one shrinks or leaves.
    property real counted_width: 0

    // The ReadOnlyList holding the row (typed loosely: the attached view is only known as an ItemView).
    readonly property var list: ListView.view
    property var holder: null

    width: list ? list.row_width : 0
    onMin_widthChanged: if (!gone) row.count_in()
    Component.onCompleted: {
        holder = list
        row.count_in()
    }
    Component.onDestruction: row.leave_list()
    // Pooled, the row waits out of view and no longer widens the list; reused, it counts again.
    ListView.onPooled: row.leave_list()
    ListView.onReused: {
        gone = false
        row.count_in()
    }

    function count_in() {
        var was = counted_width
        counted_width = min_width
        if (row.list_live(list)) list.note_row_width(min_width, was)
    }
    function leave_list() {
        var was = counted_width
        gone = true
        counted_width = 0
        if (row.list_live(holder)) holder.row_gone(was)
    }

    // A list torn down with its page lets its rows go after it has been released, or marked for deletion (its
    // functions then read as undefined): it has nothing left to measure.
    function list_live(l) {
        return l !== null && l !== undefined && typeof l.note_row_width === "function" && !l.released
    }
}
