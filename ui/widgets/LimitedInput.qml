import QtQuick
import Vestria

// A text input that holds at most `limit` characters. An edit that would make the text longer (typing, a paste)
// is refused whole and the input says so at its right end ("内容过长：最多 {N} 字") until its text changes: a
// text is never cut without a word, and what the input holds is all that goes on.
TextInput {
    id: input

    required property int limit
    // Set by a refused edit, cleared by the next change of the text.
    property bool refused: false
    readonly property string limit_text: "内容过长：最多 " + input.limit + " 字"

    // The toolkit would cut at its own 32,767 characters. One more than the limit, even in surrogate pairs, so
    // an edit over the limit reaches the check instead of being cut to fit.
    maximumLength: 2 * input.limit + 1
    validator: TextLimit {
        limit: input.limit
        onRefused: input.refused = true
    }
    onTextChanged: input.refused = false

    Rectangle {
        objectName: "limitNotice"
        visible: input.refused
        x: Math.max(0, input.width - width)
        y: Math.round((input.height - height) / 2)
        width: Math.min(input.width, Ui.cell_width(noticeText.implicitWidth) + 12)
        height: Math.min(input.height, noticeText.implicitHeight + 6)
        radius: Theme.radius_small
        color: Theme.danger_fill
        border.width: 1
        border.color: Theme.danger_line
        clip: true

        Text {
            id: noticeText
            objectName: "limitNoticeText"
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            text: input.limit_text
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            color: Theme.danger
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
