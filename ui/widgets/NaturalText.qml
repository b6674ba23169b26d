import QtQuick
import Vestria

// A text outside any layout that takes exactly the room its text needs (plain text, no wrap, no width limit).
// Use for placeholders and labels: NaturalText { text: "…"; font.pixelSize: Theme.font_body; color: Theme.text_faint }.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    width: implicitWidth
    height: implicitHeight
}
