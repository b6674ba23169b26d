import QtQuick
import QtQuick.Layouts
import Vestria

// Pill with a task run's status word; only the exact words "失败", "等审" and "在跑" get their own colours.
// Use: StatusChip { text: modelData.status } (height 20 unless set, e.g. height: 18).
Rectangle {
    id: chip

    property string text: "已完成"

    // 0 失败, 1 等审, 2 在跑, 3 anything else.
    readonly property int status_row: text === "失败" ? 0 : text === "等审" ? 1 : text === "在跑" ? 2 : 3

    implicitWidth: label.implicitWidth
    implicitHeight: 20
    // A layout places the pill but never widens or narrows it.
    Layout.minimumWidth: Ui.cell_width(label.implicitWidth)
    Layout.maximumWidth: Ui.cell_width(label.implicitWidth)
    radius: Theme.radius_card
    border.width: 1
    color: ["#2A1412", Theme.accent_fill, "#12202A", Theme.ok_fill][status_row]
    border.color: ["#6D2B22", Theme.accent_dim, "#2C5B74", Theme.ok_line][status_row]

    Text {
        id: label
        objectName: "statusChipText"
        x: (chip.width - width) / 2
        y: (chip.height - height) / 2
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_caption
        verticalAlignment: Text.AlignVCenter
        color: [Theme.danger, Theme.accent, "#7FC2DF", Theme.ok][chip.status_row]
    }
}
