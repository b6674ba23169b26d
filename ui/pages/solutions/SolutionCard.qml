import QtQuick
import Vestria

// One solution, 62 high and read-only: the "行" badge, name and category over a one-line summary (the only
// text that is ever shortened), free space, and the two plan texts against the right edge.
ListRow {
    id: card

    // Widths of the text column: what it wants, and the least it accepts (summary down to its ellipsis).
    readonly property real title_width: nameText.implicitWidth + 8 + categoryText.implicitWidth
    readonly property real column_preferred: Math.max(title_width, summaryText.implicitWidth)
    readonly property real column_minimum: Math.max(title_width, Math.min(summaryText.implicitWidth,
                                                                          ellipsis.advanceWidth))
    readonly property real plan_width: Math.max(saasText.implicitWidth, pocText.implicitWidth)
    readonly property real column_width: Math.max(column_minimum,
                                                  Math.min(column_preferred, card.width - 86 - plan_width))
    // Spare height of each two-row column, shared equally by its rows.
    readonly property real title_height: Math.max(nameText.implicitHeight, categoryText.implicitHeight)
    readonly property real text_spare: Math.max(0, 46 - 2 - title_height - summaryText.implicitHeight) / 2
    readonly property real plan_spare: Math.max(0, 46 - 1 - saasText.implicitHeight - pocText.implicitHeight) / 2
    readonly property real title_spare: Math.max(0, column_width - title_width) / 2

    min_width: 86 + column_minimum + plan_width
    height: 62
    color: Theme.row
    radius: Theme.radius_control

    TextMetrics {
        id: ellipsis
        font.pixelSize: Theme.font_small
        text: "…"
    }

    Rectangle {
        objectName: "solutionBadge"
        x: 8
        y: 8
        width: 34
        height: 34
        color: Theme.card_accent
        border.width: 1
        border.color: Theme.card_accent_line
        radius: Theme.radius_control

        Text {
            x: (34 - width) / 2
            y: (34 - height) / 2
            text: "行"
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_control
            font.weight: Font.Bold
            color: Theme.accent
        }
    }

    Text {
        id: nameText
        objectName: "solutionName"
        x: 54
        y: 8
        width: implicitWidth + card.title_spare
        text: Ui.field_text(card.modelData, "name")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_control
        font.weight: 600
        color: Theme.text
    }
    Text {
        id: categoryText
        objectName: "solutionCategory"
        x: nameText.x + nameText.width + 8
        y: 8
        width: implicitWidth + card.title_spare
        height: card.title_height + card.text_spare
        text: Ui.field_text(card.modelData, "category_text")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_caption
        color: Theme.accent_dim
        verticalAlignment: Text.AlignVCenter
    }
    Text {
        id: summaryText
        objectName: "solutionSummary"
        x: 54
        y: 8 + card.title_height + card.text_spare + 2
        width: card.column_width
        text: Ui.field_text(card.modelData, "summary")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
        elide: Text.ElideRight
    }

    Text {
        id: saasText
        objectName: "solutionSaas"
        x: Math.max(54 + card.column_width + 24, card.width - 8 - card.plan_width)
        y: 8
        width: card.plan_width
        text: Ui.field_text(card.modelData, "saas_label")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_caption
        color: Theme.accent
        horizontalAlignment: Text.AlignRight
    }
    Text {
        id: pocText
        objectName: "solutionPoc"
        x: saasText.x
        y: 8 + saasText.implicitHeight + card.plan_spare + 1
        width: card.plan_width
        text: Ui.field_text(card.modelData, "poc_label")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_caption
        color: Theme.text_faint
        horizontalAlignment: Text.AlignRight
    }
}
