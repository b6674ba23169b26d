import QtQuick
import QtQuick.Layouts
import Vestria

// The failure of the last agent or template list load, beside the rows the list keeps; absent while empty.
Text {
    visible: text !== ""
    Layout.fillWidth: true
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: Theme.font_body
    color: Theme.danger
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
