import QtQuick

// Window backdrop: base colour, centre artwork, animated side panels, shade and glow.
Rectangle {
    id: backdrop
    property int art: 1
    property bool motion: true
    property bool side_layers_enabled: true
    color: "#08080A"
}
