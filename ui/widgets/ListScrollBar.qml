import QtQuick
import QtQuick.Controls.Basic

// A list's scroll bar, 14 px thick, shown whenever the content is larger than the view in the bar's direction
// (at rest too: a list holding more rows than it shows says so). `room` is the strip the bar takes from the
// rows while shown. Use: ScrollBar.vertical: ListScrollBar { id: vbar } with rows `width: list.width - vbar.room`.
ScrollBar {
    id: bar

    // Equal shares of a width can leave the content a rounding error wider than the view: that hides nothing.
    // A view not yet given its size hides nothing either (its bar would only move the rows for one layout).
    readonly property bool overflows: size < 1 - 1e-9 && (orientation === Qt.Horizontal ? width : height) > 0
    readonly property real room: overflows ? 14 : 0

    // What the list sits on: while shown, the bar's strip is filled with it, so rows that scroll under the bar
    // (the last row's title, a wide row's end) are hidden there rather than drawn through the handle.
    property color backdrop: "transparent"

    implicitWidth: 14
    implicitHeight: 14
    background: Rectangle {
        color: bar.backdrop
        visible: bar.overflows
    }
    policy: overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    // The style's handle, without its fade: it fades out 450 ms after the bar stops being active, and this bar
    // is active exactly while it is shown, so the fade only ran on a hidden handle, and its pause alone kept
    // frames coming for 0.65 s that changed no pixel (a list emptied, or one that overflowed for one layout).
    contentItem: Rectangle {
        implicitWidth: bar.interactive ? 6 : 2
        implicitHeight: bar.interactive ? 6 : 2
        radius: width / 2
        color: bar.pressed ? bar.palette.dark : bar.palette.mid
        opacity: bar.overflows ? 0.75 : 0
    }
}
