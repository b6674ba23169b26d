import QtQuick
import QtQuick.Layouts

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
    Layout.minimumWidth: label.implicitWidth
    Layout.maximumWidth: label.implicitWidth
    radius: 10
    border.width: 1
    color: ["#2A1412", "#241D12", "#12202A", "#152014"][status_row]
    border.color: ["#6D2B22", "#8A6F3D", "#2C5B74", "#33502C"][status_row]

    Text {
        id: label
        objectName: "statusChipText"
        x: (chip.width - width) / 2
        y: (chip.height - height) / 2
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: 10
        verticalAlignment: Text.AlignVCenter
        color: ["#C0573F", "#D9A85C", "#7FC2DF", "#6F9E6A"][chip.status_row]
    }
}
