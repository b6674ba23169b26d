import QtQuick
import QtQuick.Layouts
import Vestria

// A button of the knowledge-base search bar, on the shared button: 38 high, its layout cell exactly as wide as
// its label; the gold one is the search.
ActionButton {
    property bool gold: false

    Layout.preferredWidth: Ui.cell_width(implicitWidth)
    Layout.minimumWidth: Ui.cell_width(implicitWidth)
    Layout.maximumWidth: Ui.cell_width(implicitWidth)
    Layout.preferredHeight: 38
    height: 38
    fill: gold ? Theme.accent : Theme.button
    border_colour: gold ? Theme.accent : Theme.line
    label_colour: gold ? Theme.on_accent : Theme.text
}
