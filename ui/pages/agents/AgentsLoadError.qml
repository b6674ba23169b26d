import QtQuick
import QtQuick.Layouts
import Vestria

// The failure of the last agent or template list load (or a running load's text), beside the rows the list
// keeps; absent while empty.
Text {
    property bool failed: true

    visible: text !== ""
    Layout.fillWidth: true
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: Theme.font_body
    color: failed ? Theme.danger : Theme.text_muted
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
