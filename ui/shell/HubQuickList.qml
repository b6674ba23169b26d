pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The nine common entries (catalogue rows 0..8), 44 px each, 2 px apart.
Item {
    id: list
    // Entry id of the page shown; "" when the page has no entry (solutions).
    property string current_entry_id: ""
    property int hub_highlight: -1
    signal entry_clicked(var entry)

    readonly property var entries: UiCatalog.common_nav_entries
    width: 212
    implicitHeight: entries.length > 0 ? entries.length * 44 + (entries.length - 1) * 2 : 0
    height: implicitHeight

    ModelRepeater {
        model: list.entries
        delegate: HubEntryRow {
            required property var modelData
            required property int index
            objectName: "hubQuickEntry_" + index
            x: 0
            y: index * 46
            width: 212
            icon: modelData.icon
            title: modelData.title
            subtitle: modelData.subtitle
            is_current: list.current_entry_id !== "" && modelData.id === list.current_entry_id
            highlighted: list.hub_highlight === index
            onClicked: list.entry_clicked(modelData)
        }
    }
}
