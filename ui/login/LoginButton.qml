import QtQuick
import Vestria

// Button of the login screen, on the shared button: 34 high. Every login holds the one key "login", so all
// three buttons look busy while one runs; `busy` (the window's login state) also keeps a click from raising
// anything at the moment of the click.
ActionButton {
    id: button
    property string text: ""
    property color face_colour: Theme.button
    signal activated()

    parts: objectName
    label: text
    fill: face_colour
    action_key: "login"
    button_height: 34
    width: implicitWidth
    height: 34
    onClicked: activated()
}
