import QtQuick

// A Repeater whose items go the moment its context does (see ModelList).
Repeater {
    Component.onDestruction: model = null
}
