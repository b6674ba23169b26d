import QtQuick
import Vestria

// Square brand glyph. Use: BrandMark { } (36 px) or BrandMark { size: 26 }.
Rectangle {
    id: mark

    property real size: 36

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    color: Theme.brand_fill
    border.width: 1
    border.color: Theme.accent_dim
    radius: size * 0.26

    Text {
        objectName: "brandMarkGlyph"
        x: (mark.size - width) / 2
        y: (mark.size - height) / 2
        text: "翎"
        font.pixelSize: Math.max(1, Math.round(mark.size * 0.5))
        font.weight: Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.accent
    }
}
