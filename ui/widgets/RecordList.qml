import QtQuick
import QtQuick.Layouts

// The record pages' list view: rows are created for the visible range only and stacked without gaps; the
// step scroll bar shows only while the rows are taller than the view. Use as
// RecordList { model: rows; delegate: SomeRow {} ; Layout.fillWidth: true; Layout.fillHeight: true }.
ListView {
    id: list

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    Layout.minimumWidth: 50
    Layout.minimumHeight: 50
    Accessible.role: Accessible.List

    StepScrollBar {
        parent: list
        flickable: list
        x: list.width - width
        y: 0
        height: list.height
    }
}
