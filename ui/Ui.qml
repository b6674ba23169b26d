pragma Singleton
import QtQuick
import Vestria

// Expressions several pages share, one definition each. Pages use them as:
//   card fill under the pointer   color: Ui.card_fill(cardArea.containsMouse)   (MouseArea with hoverEnabled)
//   field edit                    onTextEdited: Ui.field_edit(root, "text", text, root.changed)
//   scroll step (±10 px)          Ui.scroll_up(flickable) / Ui.scroll_down(flickable), or a StepScrollBar
//   natural text size             NaturalText { text: "…" } (see NaturalText.qml)
//   fractional pixel font size    font.pointSize: Ui.points(12.4)   (font.pixelSize takes whole pixels only)
//   a text field of a row map     Ui.field_text(modelData, "title")   (missing or null reads as "")
//   a list row's width            width: Ui.row_width(ListView.view)   (leaves the vertical bar's strip free)
//   a layout cell sized by a text  Layout.maximumWidth: Ui.cell_width(implicitWidth)
//   a text cut at its box          clip on an Item around the Text: a Text with its own clip that is empty
//                                  when first drawn stays blank after its text arrives
QtObject {
    readonly property color card_idle: Theme.card
    readonly property color card_hover: "#17161C"
    readonly property real scroll_step: 10

    function field_text(record, name) {
        const v = record ? record[name] : undefined
        return v === undefined || v === null ? "" : String(v)
    }

    // The width of a list's rows: a RecordList or ReadOnlyList keeps its shown vertical bar off them; any
    // other list's rows are as wide as the list.
    function row_width(view) {
        if (!view) return 0
        return view.row_width !== undefined ? view.row_width : view.width
    }

    // Text widths are fractional (252.125) and a layout hands out whole pixels (252): a cell sized by a text
    // takes the next whole pixel, or a text that fits is elided.
    function cell_width(text_width) {
        return Math.ceil(text_width)
    }

    // Widths for texts side by side in `room`: each keeps its natural width while that is no more than an equal
    // share, and what a narrower one leaves goes to the wider ones in equal shares; whole pixels. A text given
    // less than its natural width ends in "…" there, and none is squeezed to a bare "…" while another has room.
    function fair_widths(naturals, room) {
        const order = naturals.map((w, i) => i).sort((a, b) => naturals[a] - naturals[b])
        const out = naturals.map(() => 0)
        let left = Math.max(0, Math.floor(room))
        for (let k = 0; k < order.length; ++k) {
            const w = Math.min(cell_width(naturals[order[k]]), Math.floor(left / (order.length - k)))
            out[order[k]] = w
            left -= w
        }
        return out
    }

    // A card's background: brighter while its touch area has the pointer over it; no animation.
    function card_fill(hovered) {
        return hovered ? card_hover : card_idle
    }

    // An edit first stores the edited text in the component's own property, then raises its change signal,
    // so a handler of that signal reads the new text.
    function field_edit(owner, property_name, text, changed_signal) {
        owner[property_name] = text
        changed_signal()
    }

    // Points for a pixel size, at the logical DPI that text layout converts points with.
    function points(px) {
        // Read by name: Qt 6.4's type files lack Application.screens.
        const list = "screens"
        const screens = Qt.application[list]
        const dpi = screens.length > 0 ? screens[0].logicalPixelDensity * 25.4 : 96
        return px * 72 / dpi
    }

    // The contentY range of a Flickable or ListView: top and bottom end.
    function scroll_top(flick) {
        return flick.originY - flick.topMargin
    }
    function scroll_bottom(flick) {
        return Math.max(scroll_top(flick),
                        flick.originY + flick.contentHeight + flick.bottomMargin - flick.height)
    }

    // The step buttons: one press moves the content by 10 px and never past either end.
    function scroll_up(flick) {
        flick.contentY = Math.max(flick.contentY - scroll_step, scroll_top(flick))
    }
    function scroll_down(flick) {
        flick.contentY = Math.min(flick.contentY + scroll_step, scroll_bottom(flick))
    }
}
