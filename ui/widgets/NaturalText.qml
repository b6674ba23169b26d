import QtQuick

// A text outside any layout that takes exactly the room its text needs (plain text, no wrap, no width limit).
// Use for placeholders and labels: NaturalText { text: "…"; font.pixelSize: 12; color: "#615A51" }.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    width: implicitWidth
    height: implicitHeight
}
