import QtQuick
import Vestria

// The skin card of grid row `row`, column `column`: catalogue skin row * 4 + column.
SkinPreview {
    id: tile
    required property int row
    required property int column
    property int skin_index: 0
    signal select_skin(int index)

    readonly property int tile_index: row * 4 + column
    readonly property var skin: {
        var s = UiCatalog.skins[tile.tile_index]
        return s === undefined ? null : s
    }

    accent: skin ? skin.accent : "transparent"
    background: skin ? skin.background : "transparent"
    name: skin ? skin.name : ""
    desc: skin ? skin.desc : ""
    art: skin ? skin.art : 0
    selected: Math.abs(skin_index - tile_index) < 1e-6
    onClicked: tile.select_skin(tile.tile_index)
}
