pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// One row of the skin grid: four tiles sharing the row's width equally, 10 px apart, 128 px high.
Item {
    id: gridRow
    required property int row
    property int skin_index: 0
    signal select_skin(int index)

    readonly property real tile_width: Math.max(0, (width - 30) / 4)

    height: 128

    ModelRepeater {
        model: 4
        delegate: SkinTile {
            required property int index
            objectName: "skinTile" + (gridRow.row * 4 + index)
            row: gridRow.row
            column: index
            x: index * (gridRow.tile_width + 10)
            width: gridRow.tile_width
            skin_index: gridRow.skin_index
            onSelect_skin: function (i) { gridRow.select_skin(i) }
        }
    }
}
