import QtQuick
import Vestria

// One entry of the all-features list: the group caption (first entry of a group only) above its row.
Item {
    id: groupEntry
    required property var entry
    required property int index
    property bool first_in_group: false
    property string group_name: ""
    property real caption_height: 0
    property bool is_current: false
    property bool highlighted: false
    signal clicked()

    height: first_in_group ? caption_height + 2 + 44 : 44

    Text {
        id: caption
        objectName: "HubGroupEntryMark"
        visible: groupEntry.first_in_group
        x: 0
        y: 0
        width: groupEntry.width
        height: groupEntry.caption_height
        text: groupEntry.group_name
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_caption
        color: Theme.accent_dim
    }

    HubEntryRow {
        objectName: "hubGroupRow"
        x: 0
        y: groupEntry.first_in_group ? groupEntry.caption_height + 2 : 0
        width: groupEntry.width
        icon: groupEntry.entry.icon === undefined ? "" : groupEntry.entry.icon
        title: groupEntry.entry.title === undefined ? "" : groupEntry.entry.title
        subtitle: groupEntry.entry.subtitle === undefined ? "" : groupEntry.entry.subtitle
        is_current: groupEntry.is_current
        highlighted: groupEntry.highlighted
        onClicked: groupEntry.clicked()
    }
}
