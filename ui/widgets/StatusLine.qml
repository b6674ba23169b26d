import QtQuick
import QtQuick.Controls.Basic

// A status line: one line of plain text that elides when longer than its place, the whole text then in a
// tooltip while the pointer rests on it. Use: StatusLine { width: row.width; text: page.some_status }.
Text {
    id: line

    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered && line.truncated
    ToolTip.text: line.text
    ToolTip.delay: 500
}
