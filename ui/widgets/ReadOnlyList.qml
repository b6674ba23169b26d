import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Read-only vertical list of fixed-height rows with the standard scroll bars, each shown only when the
// content overflows. Use: ReadOnlyList { rows: page.some_list; row_height: 40; delegate: SomeRow { } }.
// A new `rows` list keeps the scroll offset as far as the new content allows. A row that may be wider than
// the list calls ListView.view.note_row_width(its minimum width), and the list then scrolls sideways.
ListView {
    id: list

    property var rows: []
    property real row_height: 40
    property real widest_row: 0

    function note_row_width(w) {
        if (w > widest_row) widest_row = w
    }

    // Replacing the model would jump to the top; keep the offset, clamped to the new content.
    onRowsChanged: {
        var keep = contentY
        widest_row = 0
        model = rows
        restore_offset(keep)
    }
    Component.onCompleted: model = rows

    function restore_offset(keep) {
        var count = rows && rows.length !== undefined ? rows.length : 0
        contentY = Math.max(0, Math.min(keep, count * row_height - height))
    }

    implicitWidth: 50
    implicitHeight: 50
    Layout.minimumWidth: 50
    Layout.minimumHeight: 50
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.AutoFlickIfNeeded
    contentWidth: Math.max(width, widest_row)
    Accessible.role: Accessible.List

    ScrollBar.vertical: ScrollBar {
        objectName: "listScrollV"
        policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
    ScrollBar.horizontal: ScrollBar {
        objectName: "listScrollH"
        policy: list.contentWidth > list.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
}
