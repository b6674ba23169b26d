pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The text of everything the platform (or the machine) words: at most `lines` lines, ending in "…" when longer
// than its place, the whole text then in a tooltip while the pointer rests on it. A text of any length, an
// unbroken run included, neither widens, lengthens nor leaves its box. One line by default:
// StatusLine { width: row.width; text: page.some_status }; a box of a few lines sets lines: 3, and those wrap at a
// word, or anywhere in a run without one. tests/qml_lint/check_texts.sh refuses a wrapped Text of such data
// without a limit, and a wrapMode set here in place of lines.
Text {
    id: line

    property int lines: 1

    textFormat: Text.PlainText
    wrapMode: lines > 1 ? Text.Wrap : Text.NoWrap
    maximumLineCount: Math.max(1, lines)
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    HoverHandler {
        id: hover
    }

    // Made only while shown: a text in every row of a long list costs no tooltip.
    ModelInstantiator {
        active: hover.hovered && line.truncated
        delegate: TextTip {
            parent: line
            text: line.text
            window_width: line.Window.width
        }
    }
}
