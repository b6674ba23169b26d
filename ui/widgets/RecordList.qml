import QtQuick
import QtQuick.Layouts

// The record pages' list view: rows are created for the visible range only and stacked without gaps; the
// step scroll bar shows whenever the rows are taller than the view. Rows are row_width wide, so the bar covers
// none of them. Use as RecordList { model: rows; delegate: SomeRow {} ; Layout.fillWidth: true;
// Layout.fillHeight: true } with the row's `width: Ui.row_width(ListView.view)`.
ModelList {
    id: list

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    Layout.minimumWidth: 50
    Layout.minimumHeight: 50
    Accessible.role: Accessible.List

    readonly property real row_width: Math.max(0, width - (bar.visible ? bar.width : 0))

    StepScrollBar {
        id: bar
        objectName: "recordScrollV"
        parent: list
        flickable: list
        x: list.width - width
        y: 0
        height: list.height
    }
}
