import QtQuick
import QtQuick.Layouts
import Vestria

// The back button of the agents sub-pages, on the shared button: 34 high, its layout cell exactly as wide as
// its label.
ActionButton {
    property string text: ""

    label: text
    button_height: 34
    Layout.preferredWidth: Ui.cell_width(implicitWidth)
    Layout.minimumWidth: Ui.cell_width(implicitWidth)
    Layout.maximumWidth: Ui.cell_width(implicitWidth)
    Layout.preferredHeight: 34
    Layout.minimumHeight: 34
    Layout.maximumHeight: 34
    Layout.alignment: Qt.AlignTop
}
