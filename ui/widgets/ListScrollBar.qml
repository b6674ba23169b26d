import QtQuick
import QtQuick.Controls.Basic

// A list's scroll bar, 14 px thick, shown whenever the content is larger than the view in the bar's direction
// (at rest too: a list holding more rows than it shows says so). `room` is the strip the bar takes from the
// rows while shown. Use: ScrollBar.vertical: ListScrollBar { id: vbar } with rows `width: list.width - vbar.room`.
ScrollBar {
    id: bar

    readonly property bool overflows: size < 1
    readonly property real room: overflows ? 14 : 0

    implicitWidth: 14
    implicitHeight: 14
    policy: overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
}
