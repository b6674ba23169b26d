import QtQuick
import QtQuick.Layouts
import Vestria

// The failure of the last agent or template list load (or a running load's text), beside the rows the list
// keeps; absent while empty. One line: a longer text ends in "…", the whole of it in a tooltip.
StatusLine {
    property bool failed: true

    visible: text !== ""
    Layout.fillWidth: true
    Layout.preferredWidth: 0
    Layout.minimumWidth: 0
    font.pixelSize: Theme.font_body
    color: failed ? Theme.danger : Theme.text_muted
}
