pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// A text that ends in "…" when longer than its place, the whole text then in a tooltip while the pointer rests
// on it. One line by default: StatusLine { width: row.width; text: page.some_status }; a box of a few lines sets
// wrapMode: Text.Wrap with maximumLineCount (or a height) as well.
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
