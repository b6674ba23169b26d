import QtQuick

// A button of the result page: 34 high, exactly as wide as its label; the accent one is gold.
CockpitButton {
    property bool accent: false

    button_height: 34
    fill: accent ? "#D9A85C" : "#16161C"
    border_colour: accent ? "#D9A85C" : "#292621"
    label_colour: accent ? "#171208" : "#ECE5D5"
}
