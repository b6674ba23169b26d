import QtQuick

// A button of the result page: 34 high, exactly as wide as its label; the accent one is gold.
ActionButton {
    property bool accent: false

    button_height: 34
    fill: accent ? Theme.accent : Theme.button
    border_colour: accent ? Theme.accent : Theme.line
    label_colour: accent ? Theme.on_accent : Theme.text
}
