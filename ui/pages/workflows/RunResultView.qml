pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// The lines of the last run-query answer: 18 px rows in a 132 px box that scrolls when they do not fit.
ModelList {
    id: view
    objectName: "runResultView"

    property var lines: []

    clip: true
    model: view.lines
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ListScrollBar { id: lineBar; objectName: "runResultScroll" }
    delegate: RunLineRow {
        width: view.width - lineBar.room
    }
}
