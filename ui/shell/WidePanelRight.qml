import QtQuick

// Transparent place-holder that keeps the page area clear of the wide-window side art.
Rectangle {
    objectName: "widePanelRight"
    color: "transparent"
}
