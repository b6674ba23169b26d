pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vestria

// All 35 catalogue entries, a group caption above the first entry of each group, in one scrolling list.
// One slot per catalogue row; a search only switches slots on and off, each hidden slot keeps its 2 px gap.
Flickable {
    id: panel
    property string current_entry_id: ""
    property int hub_highlight: -1
    property bool hub_searching: false
    property var nav_visible: []
    signal entry_clicked(var entry)

    readonly property var entries: UiCatalog.nav_entries
    readonly property var groups: UiCatalog.nav_groups
    readonly property real caption_height: captionProbe.implicitHeight

    function entry_visible(i) {
        if (!hub_searching) return true
        return nav_visible !== undefined && nav_visible !== null && i < nav_visible.length && nav_visible[i] === true
    }
    function first_in_group(i) {
        return i === 0 || Number(entries[i - 1].group) !== Number(entries[i].group)
    }
    function slot_height(i) {
        if (!entry_visible(i)) return 0
        return first_in_group(i) ? caption_height + 2 + 44 : 44
    }

    // Top of every slot; what is left below the last one stays empty (entries never grow).
    readonly property var slot_tops: {
        var tops = []
        var y = 0
        for (var i = 0; i < entries.length; ++i) {
            tops.push(y)
            y += slot_height(i) + 2
        }
        tops.push(entries.length > 0 ? y - 2 : 0)
        return tops
    }
    readonly property real content_min_height: slot_tops[slot_tops.length - 1]
    // Rows end where the bar begins while it shows, so a highlighted row is never under it.
    readonly property real row_width: scrollBar.policy === ScrollBar.AlwaysOn ? width - scrollBar.width : width

    width: 212
    clip: true
    contentWidth: 212
    contentHeight: Math.max(height, content_min_height)
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    ScrollBar.vertical: ScrollBar {
        id: scrollBar
        objectName: "hubAllScrollBar"
        width: 14
        policy: panel.contentHeight > panel.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        contentItem: Rectangle {
            implicitWidth: 6
            radius: Theme.radius_small
            color: scrollBar.pressed ? Theme.accent_dim : "#3A342B"
        }
        background: Item {}
    }

    Text {
        id: captionProbe
        visible: false
        text: "常用"
        font.pixelSize: Theme.font_caption
    }

    ModelRepeater {
        model: panel.entries
        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            objectName: "hubGroupSection_" + index
            readonly property bool entry_visible: panel.entry_visible(index)
            x: 0
            y: panel.slot_tops[index]
            width: panel.row_width
            height: panel.slot_height(index)

            ItemSlot {
                active: slot.entry_visible
                delegate: HubGroupEntry {
                    objectName: "hubGroupEntry_" + slot.index
                    width: slot.width
                    height: slot.height
                    entry: slot.modelData
                    index: slot.index
                    first_in_group: panel.first_in_group(slot.index)
                    group_name: {
                        var g = panel.groups[slot.modelData.group]
                        return g === undefined ? "" : g
                    }
                    caption_height: panel.caption_height
                    is_current: panel.current_entry_id !== "" && slot.modelData.id === panel.current_entry_id
                    highlighted: panel.hub_highlight === slot.index
                    onClicked: panel.entry_clicked(slot.modelData)
                }
            }
        }
    }
}
