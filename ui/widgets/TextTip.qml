import QtQuick
import QtQuick.Controls.Basic

// The tooltip of a text cut to its box: the whole text, but at most 480 px wide (and the window less its
// margins) and eight lines, then "…", so a text of any length stays a small box inside the window. It shows
// once made: StatusLine makes one, TextTip { parent: line; text: line.text; window_width: line.Window.width },
// while the pointer rests on its cut text.
ToolTip {
    id: tip

    readonly property real max_width: 480
    // The width of the window it shows in (0: not known yet).
    property real window_width: 0
    readonly property real window_room: window_width > 0 ? window_width - 2 * margins : max_width

    delay: 500
    margins: 6
    visible: true
    x: parent ? (parent.width - width) / 2 : 0
    y: -height - 3
    width: Math.max(0, Math.min(implicitWidth, max_width, window_room))

    contentItem: Text {
        objectName: "textTipText"
        text: tip.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 8
        elide: Text.ElideRight
        font: tip.font
        color: tip.palette.toolTipText
    }
}
