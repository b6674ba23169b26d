import QtQuick
// Creates its delegate once while `active`, beside itself in the parent (like a Loader's item, but the
// delegate keeps the bindings of the file it is written in: files with "pragma ComponentBehavior: Bound").
Repeater {
    id: slot
    property bool active: true
    readonly property Item item: slot.count > 0 ? slot.itemAt(0) : null
    model: slot.active ? 1 : 0
}
