import QtQuick
// Creates its delegate once while `active`, beside itself in the parent (like a Loader's item, but the
// delegate keeps the bindings of the file it is written in: files with "pragma ComponentBehavior: Bound").
ModelRepeater {
    id: slot
    property bool active: true
    // Follows the delegate as it is added and removed: under asynchronous creation the count rises before the
    // delegate exists, so `item` read from the count alone would stay empty. Set here only.
    property Item item: null
    model: slot.active ? 1 : 0
    onItemAdded: function (index, added) { slot.item = added }
    onItemRemoved: function (index, removed) { if (slot.item === removed) slot.item = null }
}
