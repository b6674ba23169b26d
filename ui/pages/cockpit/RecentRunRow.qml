pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vestria

// One recent task run: title and status chip, then agent · time, mode and cost; a failed run also offers a
// retry and names its failure reason.
Rectangle {
    id: row
    required property var run
    required property int run_index
    signal retry_clicked(string agent_id, string task_id, string run_id)

    function field(name) {
        return Ui.field_text(run, name)
    }
    readonly property bool failed: field("status") === "失败"
    readonly property bool reason_shown: failed && field("reason") !== ""

    height: failed ? 62 : 46
    implicitHeight: height
    radius: Theme.radius_row
    border.width: 1
    color: failed ? "#1B1211" : "#141418"
    border.color: failed ? "#4A1F18" : "#00000000"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 0

        RowLayout {
            id: titleLine
            spacing: 8
            Layout.fillWidth: true
            Layout.preferredHeight: row.failed ? 22 : 20
            Layout.minimumHeight: row.failed ? 22 : 20
            Layout.maximumHeight: row.failed ? 22 : 20

            Text {
                objectName: "runTitle"
                text: row.field("task")
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_body
                font.weight: 600
                color: Theme.text
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: Ui.cell_width(Math.min(implicitWidth, ellipsis.implicitWidth))
            }
            StatusChip {
                objectName: "runStatusChip"
                text: row.field("status")
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: Ui.cell_width(implicitWidth)
                Layout.preferredHeight: 20
                Layout.maximumHeight: 20
            }
            ItemSlot {
                objectName: "runRetrySlot"
                active: row.failed
                delegate: ActionButton {
                    objectName: "runRetryButton"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: Ui.cell_width(implicitWidth)
                    Layout.minimumWidth: Layout.preferredWidth
                    Layout.maximumWidth: Layout.preferredWidth
                    Layout.preferredHeight: 22
                    label: "一键重试"
                    action_key: "retry_task_run_clicked|" + row.field("run_id")
                    button_height: 22
                    // The ids are read when clicked, so a refreshed row retries its new run.
                    onClicked: row.retry_clicked(row.field("agent_id"), row.field("task_id"), row.field("run_id"))
                }
            }
        }

        // Agent · time, mode and cost each keep their natural width up to an equal share of the line and end in
        // "…" there, so the line never widens the card's layout (which would move the title line's chip and
        // button past the card); agent · time at the left end, mode and cost at the right.
        Item {
            id: metaLine
            objectName: "runMetaLine"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 0

            readonly property var widths: Ui.fair_widths(
                [agentTime.implicitWidth, modeText.implicitWidth, costText.implicitWidth], width - 16)

            Text {
                id: agentTime
                objectName: "runAgentTime"
                x: 0
                width: metaLine.widths[0]
                height: metaLine.height
                text: row.field("agent") + " · " + row.field("time")
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            Text {
                id: modeText
                objectName: "runMode"
                x: costText.x - 8 - width
                width: metaLine.widths[1]
                height: metaLine.height
                text: row.field("mode")
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_caption
                color: row.field("mode") === "llm" ? Theme.accent : Theme.text_muted
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            Text {
                id: costText
                objectName: "runCost"
                x: metaLine.width - width
                width: metaLine.widths[2]
                height: metaLine.height
                text: row.field("cost")
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }

        ItemSlot {
            objectName: "runReasonSlot"
            active: row.reason_shown
            delegate: Text {
                objectName: "runFailureReason"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                text: "失败原因：" + row.field("reason")
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_caption
                color: Theme.danger
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }
    }

    Text { id: ellipsis; visible: false; text: "…"; font.pixelSize: Theme.font_body; font.weight: 600 }
}
