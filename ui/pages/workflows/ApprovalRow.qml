import QtQuick
import Vestria

// One pending approval: title, then workflow · role · time, and "审批通过" at the right end. The button
// raises approve with the row's key: task id, task-run id and workflow run id joined by "|". When the task
// run behind the workflow run could not be looked up the row says so instead of offering the button.
Rectangle {
    id: row

    required property var modelData
    required property int index

    signal approve(string key)

    // Unlike Ui.field_text a null field reads "null" here, in the texts and in the key.
    function field(name) {
        return row.modelData && row.modelData[name] === null ? "null" : Ui.field_text(row.modelData, name)
    }
    readonly property string key: field("task_id") + "|" + field("run_id") + "|" + field("workflow_run_id")
    readonly property bool run_resolved: !row.modelData || row.modelData.run_resolved !== false

    height: 54
    color: Theme.row
    radius: Theme.radius_control

    // The right end's cell: the button, or the note that stands in for it.
    readonly property Item end_cell: row.run_resolved ? approveButton : unresolvedNote

    // The texts take what the end cell leaves and end in "…" there, so a long title never pushes the button out.
    Column {
        id: textColumn
        objectName: "approvalTexts"
        x: 8
        y: 8
        width: Math.max(0, row.end_cell.x - 10 - x)
        height: 38
        spacing: 2
        clip: true

        StatusLine {
            objectName: "approvalTitle"
            width: textColumn.width
            text: row.field("title")
            font.pixelSize: Theme.font_body
            font.weight: 600
            color: Theme.text
        }

        StatusLine {
            objectName: "approvalMeta"
            width: textColumn.width
            text: row.field("workflow_name") + " · " + row.field("assignee_role") + " · " + row.field("time")
            font.pixelSize: Theme.font_caption
            color: Theme.text_faint
        }
    }

    ActionButton {
        id: approveButton
        objectName: "approveButton"
        x: row.width - 8 - width
        y: 8
        width: implicitWidth
        height: 28
        button_height: 28
        visible: row.run_resolved
        label: "审批通过"
        action_key: "result_action|approve:" + row.key
        fill: Theme.accent
        border_colour: Theme.accent
        label_colour: Theme.on_accent
        onClicked: row.approve(row.key)
    }

    Text {
        id: unresolvedNote
        objectName: "approvalUnresolved"
        x: row.width - 8 - width
        y: 8
        height: 28
        visible: !row.run_resolved
        text: "未能查到对应的任务运行，请刷新后再审批"
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Theme.font_small
        color: Theme.accent
    }
}
