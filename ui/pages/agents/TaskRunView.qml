pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vestria

// Sub-page 2 of the agents page, the run form: header row, summary, one field per form row, the run button
// with its status line, and the note naming the endpoint. Spare height goes in equal shares to each form row
// and to the spacer above the button row, so the button and the note sit at the bottom; a form taller than the
// page scrolls.
Item {
    id: view
    objectName: "taskRunView"

    required property string template_title
    required property string template_heading
    required property string template_detail
    required property string template_hint
    required property string agent_tasks_title
    required property var form_fields
    required property string form_value_0
    required property string form_value_1
    required property string form_value_2
    required property string form_value_3
    required property string form_value_4
    required property bool task_running
    required property string run_status

    signal back()
    signal run()
    signal set_form_value(int index, string text)

    function slot_value(i) {
        return i === 0 ? form_value_0 : i === 1 ? form_value_1 : i === 2 ? form_value_2
             : i === 3 ? form_value_3 : form_value_4
    }

    readonly property int row_count: form_fields && form_fields.length !== undefined ? form_fields.length : 0
    readonly property real row_natural: Math.ceil(rowProbe.implicitHeight) + 42
    readonly property real form_natural: row_count > 0 ? row_count * row_natural + (row_count - 1) * 8 : 0
    // Six cells, five gaps of 12; a layout gives each cell whole pixels.
    readonly property real minimum_height: Math.ceil(headerRow.Layout.preferredHeight) + Math.ceil(summary.implicitHeight)
                                           + form_natural + Math.ceil(actionRow.Layout.preferredHeight)
                                           + Math.ceil(note.implicitHeight) + 60
    readonly property real spare: Math.max(0, view.height - minimum_height)
    readonly property real share: spare / (row_count + 1)

    implicitHeight: minimum_height

    Text {
        id: rowProbe
        visible: false
        text: "字"
        font.pixelSize: Theme.font_body
    }

    Flickable {
        id: scroller
        objectName: "runFormScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        // As the column lays its cells out, whole pixels included.
        contentHeight: Math.max(height, Math.ceil(formColumn.implicitHeight))
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        // In the page area's padding beside the form, as the settings page's: the form keeps its width.
        ScrollBar.vertical: ListScrollBar {
            objectName: "runFormScrollV"
            parent: view
            x: view.width + 4
            y: 0
            width: 10
            height: view.height
        }

        ColumnLayout {
            id: formColumn
            width: scroller.width
            height: scroller.contentHeight
            spacing: 12

            // Width left over goes in equal halves to the title and the subtitle, so a gap opens between them.
            Item {
                id: headerRow
                objectName: "runHeaderRow"
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.preferredHeight: Math.max(34, titleText.implicitHeight, subtitleText.implicitHeight)
                Layout.minimumHeight: Layout.preferredHeight

                readonly property real room: Math.max(0, headerRow.width - backButton.width - 16)
                readonly property real leftover: Math.max(0, room - titleText.implicitWidth - subtitleText.implicitWidth)
                // Without room for both, the title keeps up to half the row (more when the subtitle is short) and
                // both end in "…".
                readonly property real title_width: leftover > 0 ? titleText.implicitWidth + leftover / 2
                    : Math.min(titleText.implicitWidth, Math.max(room / 2, room - subtitleText.implicitWidth))
                readonly property real subtitle_width: leftover > 0 ? subtitleText.implicitWidth + leftover / 2
                    : Math.max(0, room - title_width)

                AgentsBackButton {
                    id: backButton
                    objectName: "backToTasksButton"
                    width: implicitWidth
                    height: 34
                    text: "‹ 返回任务"
                    onClicked: view.back()
                }
                StatusLine {
                    id: titleText
                    objectName: "runTitle"
                    x: backButton.width + 8
                    width: headerRow.title_width
                    height: headerRow.height
                    text: view.template_title
                    font.pixelSize: Theme.font_large
                    font.weight: 700
                    color: Theme.text
                    verticalAlignment: Text.AlignVCenter
                }
                StatusLine {
                    id: subtitleText
                    objectName: "runSubtitle"
                    x: titleText.x + titleText.width + 8
                    width: headerRow.subtitle_width
                    height: headerRow.height
                    text: view.template_detail + " · " + view.template_hint
                    font.pixelSize: Theme.font_body
                    color: Theme.accent_dim
                    verticalAlignment: Text.AlignVCenter
                }
            }

            StatusLine {
                id: summary
                objectName: "runSummary"
                Layout.fillWidth: true
                text: view.template_heading
                font.pixelSize: Theme.font_body
                color: Theme.text_muted
                // A summary longer than three lines ends in "…", so the run button stays in the window.
                lines: 3
            }

            ColumnLayout {
                objectName: "runFormRows"
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.preferredHeight: view.row_count > 0 ? view.form_natural + view.row_count * view.share : 0
                spacing: 8

                ModelRepeater {
                    model: view.form_fields
                    delegate: TaskFormField {
                        Layout.fillWidth: true
                        Layout.preferredHeight: natural_height + view.share
                        value: view.slot_value(index)
                        onSet_form_value: function (i, text) { view.set_form_value(i, text) }
                    }
                }
            }

            Item {
                objectName: "runSpacer"
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.minimumHeight: 0
                Layout.preferredHeight: view.share
            }

            Item {
                id: actionRow
                objectName: "runActionRow"
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.preferredHeight: Math.max(38, statusText.implicitHeight)
                Layout.minimumHeight: Layout.preferredHeight

                ActionButton {
                    id: runButton
                    objectName: "runButton"
                    parts: "runButton"
                    label: view.task_running ? "执行中…（约 3–8 秒）" : "开始执行"
                    action_key: "run_task_clicked"
                    busy: view.task_running
                    width: implicitWidth
                    height: 38
                    fill: Theme.accent
                    border_colour: Theme.accent
                    label_colour: Theme.on_accent
                    onClicked: view.run()
                }

                StatusLine {
                    id: statusText
                    objectName: "runStatus"
                    x: runButton.width + 10
                    width: Math.max(0, actionRow.width - x)
                    height: actionRow.height
                    text: view.run_status
                    font.pixelSize: Theme.font_body
                    color: view.run_status === "" ? Theme.text_faint : Theme.accent
                    verticalAlignment: Text.AlignVCenter
                }
            }

            StatusLine {
                id: note
                objectName: "runApiNote"
                Layout.fillWidth: true
                text: "真实接口：POST /api/ent/agents/" + view.agent_tasks_title
                      + "/tasks/{task_id}/run；经济模式下不追加任何付费生成模型调用。"
                font.pixelSize: Theme.font_small
                color: Theme.text_faint
                // A long agent name ends the note in "…" after two lines.
                lines: 2
            }
        }
    }
}
