import QtQuick

// Start-up splash, opaque, over the workspace.
Rectangle {
    id: splash
    property string version: "0.6.0"
    color: "#08080A"
    // Takes the pointer so nothing beneath can be clicked while it shows.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
}
