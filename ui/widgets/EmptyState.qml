import QtQuick
import QtQuick.Layouts
import Vestria

// Placeholder box of an empty list, 54 high. Use in place of the list: EmptyState { text: "…";
// visible: rows.length === 0; Layout.fillWidth: true }. A text longer than the box (a platform's failure) wraps
// inside it to two lines and ends in "…", the whole text in a tooltip; the box never widens for it.
Rectangle {
    id: box

    property string text: "暂无数据"

    implicitWidth: Math.min(Ui.cell_width(label.implicitWidth) + 24, 320)
    implicitHeight: 54
    height: 54
    Layout.minimumHeight: 54
    Layout.maximumHeight: 54
    color: Theme.card
    border.width: 1
    border.color: Theme.line
    radius: Theme.radius_control

    StatusLine {
        id: label
        objectName: "emptyStateText"
        x: 12
        y: (54 - height) / 2
        width: Math.max(0, box.width - 24)
        text: box.text
        font.pixelSize: Theme.font_body
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        lines: 2
        color: Theme.text_faint
    }
}
