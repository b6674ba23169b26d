pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// A skin card, 128 px high: the skin's picture (dynamic skins) or its two colours (solid skins), the name and
// description band, the badge of the current skin, and a click. Knows nothing of the catalogue.
Item {
    id: preview
    property color accent: Theme.accent
    property color background: Theme.window
    property string name: ""
    property string desc: ""
    property int art: 0
    property bool selected: false
    signal clicked()

    // A 640 x 360 copy of the skin's backdrop: the card never shows more, and the full picture would cost the
    // image thread a tenth of a second and 33 MB per card.
    readonly property url picture: Math.abs(art - 2) < 1e-6 ? "qrc:/Vestria/assets/skin-preview-flame.jpg"
                                 : Math.abs(art - 3) < 1e-6 ? "qrc:/Vestria/assets/skin-preview-gold.jpg"
                                                            : "qrc:/Vestria/assets/skin-preview-dragon.jpg"

    height: 128

    // Fill of the rounded frame; the parts below are clipped to the same outline.
    Rectangle {
        objectName: "skinCardFrame"
        anchors.fill: parent
        radius: Theme.radius_card
        color: preview.background
    }

    ItemSlot {
        objectName: "SkinPreviewPartA"
        active: preview.art > 0
        delegate: Canvas {
            id: artCanvas
            objectName: "artworkImage"
            anchors.fill: parent
            readonly property url picture: preview.picture
            opacity: 0.55
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onImageLoaded: requestPaint()
            Component.onCompleted: loadImage(picture)
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                if (!isImageLoaded(picture) || width <= 0 || height <= 0) return
                ctx.beginPath()
                ctx.roundedRect(0, 0, width, height, 10, 10)
                ctx.clip()
                // Cover: the 16:9 picture scaled to fill the card, centred; what lies outside is not drawn.
                var s = Math.max(width / 640, height / 360)
                var dw = 640 * s, dh = 360 * s
                ctx.drawImage(picture, (width - dw) / 2, (height - dh) / 2, dw, dh)
            }
        }
    }

    ItemSlot {
        objectName: "SkinPreviewPartB"
        active: Math.abs(preview.art) < 1e-6
        delegate: Canvas {
            id: solidCanvas
            anchors.fill: parent
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                if (width <= 0 || height <= 0) return
                // 135 degrees as in CSS: from the top left corner to the bottom right one.
                var h = (width + height) / 4
                var g = ctx.createLinearGradient(width / 2 - h, height / 2 - h, width / 2 + h, height / 2 + h)
                g.addColorStop(0, preview.background)
                g.addColorStop(1, Qt.rgba(preview.accent.r, preview.accent.g, preview.accent.b, 89 / 255))
                ctx.beginPath()
                ctx.roundedRect(0, 0, width, height, 10, 10)
                ctx.fillStyle = g
                ctx.fill()
            }
        }
    }

    // Name and description band over the bottom 44 px; its lower corners follow the frame's.
    Item {
        objectName: "skinLabelPanel"
        x: 0
        y: 84
        width: preview.width
        height: 44
        clip: true

        Rectangle {
            y: -10
            width: parent.width
            height: 54
            radius: Theme.radius_card
            color: Theme.shade
        }
        Text {
            objectName: "skinName"
            x: 6
            y: 6
            width: Math.max(0, preview.width - 12)
            text: preview.name
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            font.weight: 600
            color: Theme.text
            elide: Text.ElideRight
        }
        Text {
            objectName: "skinDesc"
            x: 6
            y: 44 - 6 - height
            width: Math.max(0, preview.width - 12)
            text: preview.desc
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_caption
            color: Theme.text_muted
            elide: Text.ElideRight
        }
    }

    ItemSlot {
        objectName: "SkinPreviewPartC"
        active: preview.selected
        delegate: Rectangle {
            objectName: "selectedBadge"
            x: preview.width - 30
            y: 8
            width: 22
            height: 22
            radius: 11
            color: Theme.accent
            Text {
                x: (22 - width) / 2
                y: (22 - height) / 2
                text: "✓"
                font.pixelSize: Theme.font_control
                color: Theme.on_accent
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    // The frame's border over everything it holds.
    Rectangle {
        objectName: "skinCardBorder"
        anchors.fill: parent
        radius: Theme.radius_card
        color: "transparent"
        border.width: preview.selected ? 2 : 1
        border.color: preview.selected ? Theme.accent : Theme.line
    }

    MouseArea {
        objectName: "skinCardTouch"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: preview.clicked()
    }
}
