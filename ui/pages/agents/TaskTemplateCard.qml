import QtQuick
import QtQuick.Layouts
import Vestria

// One task template of the template list: position badge, name, tagline, description, "输出：format · n 个输入字段"
// and "›". The whole card is one click target that passes its row index; it has a hover look only.
ChoiceCard {
    id: card

    required property var template_row

    signal select_task_template(int index)

    function field(name) {
        return Ui.field_text(template_row, name)
    }

    implicitHeight: 108
    height: 108
    padding: 14
    gap: 14
    badge_size: 44
    badge_radius: Theme.radius_card
    badge_line: Theme.accent_dim
    badge_font_size: Theme.font_page
    badge_name: "templateIndexBadge"
    badge_text_name: "templateIndex"
    badge_text: String(card.row_index + 1)
    touch_name: "templateCardTouch"
    line_spacing: 3
    // The name and the output line are never shortened.
    lines_minimum_width: Math.max(nameLine.implicitWidth, outputLine.implicitWidth,
                                  Math.min(taglineLine.implicitWidth, taglineEllipsis.advanceWidth),
                                  Math.min(descLine.implicitWidth, descEllipsis.advanceWidth))
    lines_preferred_width: Math.max(nameLine.implicitWidth, outputLine.implicitWidth, taglineLine.implicitWidth,
                                    descLine.implicitWidth)
    onChosen: function (index) { card.select_task_template(index) }

    TextMetrics {
        id: taglineEllipsis
        font.pixelSize: Theme.font_body
        text: "…"
    }
    TextMetrics {
        id: descEllipsis
        font.pixelSize: Theme.font_small
        text: "…"
    }

    Text {
        id: nameLine
        objectName: "templateNameLine"
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: card.field("name")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_heading
        font.weight: 600
        color: Theme.text
        verticalAlignment: Text.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: taglineLine
        objectName: "templateTaglineLine"
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: card.field("tagline")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_body
        color: Theme.accent_dim
        elide: Text.ElideRight
        verticalAlignment: Text.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: descLine
        objectName: "templateDescLine"
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: card.field("desc")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
        elide: Text.ElideRight
        verticalAlignment: Text.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: outputLine
        objectName: "templateOutputLine"
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: "输出：" + card.field("format") + " · " + card.field("input_count_text")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_caption
        color: Theme.text_faint
        verticalAlignment: Text.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
