pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The "工作流运行查询（调试）" card: run-id input with its placeholder, "查询运行", the lines of the last
// answer and the query's status text. The input follows run_query_id until the user first edits it.
Card {
    id: panel

    property string run_query_id: ""
    property var run_query_lines: []
    property string run_query_status: ""

    signal query_run(string run_id)
    signal run_id_edited(string text)

    readonly property bool result_shown: !!panel.run_query_lines && panel.run_query_lines.length > 0
    readonly property real header_height: Math.max(heading.implicitHeight, hint.implicitHeight)
    // Paddings, header row, input row, the result view while shown and the status line.
    readonly property real min_height: 24 + header_height + 8 + 34 + (result_shown ? 8 + 132 : 0) + 8
                                       + statusText.implicitHeight
    // The input row and the status line keep to the card's foot, the result view comes between the header and
    // them: the card grows upwards with an answer, and "查询运行", just pressed, stays under the pointer.
    readonly property real input_y: Math.max(12 + header_height + 8 + (result_shown ? 132 + 8 : 0),
                                             height - 12 - statusText.implicitHeight - 8 - 34)
    onRun_query_idChanged: if (!input.edited) input.text = panel.run_query_id

    title: "工作流运行查询（调试）"
    heading.objectName: "runQueryTitle"
    heading.height: header_height

    Text {
        id: hint
        objectName: "runQueryHint"
        x: Math.max(12 + panel.heading.implicitWidth, panel.width - 12 - implicitWidth)
        y: 12
        height: panel.header_height
        text: "接口 GET /api/ent/workflow/run/{id}"
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Theme.font_caption
        color: Theme.text_faint
    }

    Rectangle {
        id: inputBox
        objectName: "runIdBox"
        x: 12
        y: panel.input_y
        width: Math.max(0, panel.width - 24 - 8 - queryButton.width)
        height: 34
        color: Theme.button
        border.width: 1
        border.color: input.activeFocus ? Theme.accent_dim : Theme.line
        radius: Theme.radius_control

        LimitedInput {
            id: input
            objectName: "runIdInput"
            limit: 128
            property bool edited: false
            x: 10
            y: 0
            width: Math.max(0, inputBox.width - 20)
            height: 34
            clip: true
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: Theme.font_body
            color: Theme.text
            selectByMouse: true
            onTextEdited: {
                edited = true
                panel.run_id_edited(text)
            }
            onAccepted: panel.query_run(text)
            // Follows the window's start text until the first edit; what the user typed then stays.
            Component.onCompleted: input.text = panel.run_query_id
        }

        ItemSlot {
            objectName: "runIdPlaceholderSlot"
            active: input.text === "" && !input.refused
            delegate: Text {
                objectName: "runIdPlaceholder"
                x: 10
                y: 0
                height: 34
                text: "输入 run_id，例如 run_seed_wait01"
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Theme.font_body
                color: Theme.text_faint
            }
        }
    }

    ActionButton {
        id: queryButton
        objectName: "runQueryButton"
        x: panel.width - 12 - width
        y: inputBox.y
        width: implicitWidth
        height: 34
        button_height: 34
        label: "查询运行"
        action_key: "query_run|" + input.text
        onClicked: panel.query_run(input.text)
    }

    ViewSlot {
        objectName: "runResultSlot"
        active: panel.result_shown
        delegate: RunResultView {
            x: 12
            y: 12 + panel.header_height + 8
            width: Math.max(panel.width - 24, 50)
            height: 132
            lines: panel.run_query_lines
        }
    }

    StatusLine {
        id: statusText
        objectName: "runQueryStatus"
        x: 12
        y: inputBox.y + 34 + 8
        width: Math.max(0, panel.width - 24)
        height: implicitHeight
        text: panel.run_query_status
        font.pixelSize: Theme.font_small
        color: Theme.text_faint
    }
}
