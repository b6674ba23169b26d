import QtQuick
import QtQuick.Layouts
import Vestria

// One agent of the agent list: initial badge, "name　code", "dept · responsibility", status and "›".
// The whole card is one click target that passes its row index; it has a hover look only.
ChoiceCard {
    id: card

    required property var agent_row

    signal select_agent(int index)

    function field(name) {
        return Ui.field_text(agent_row, name)
    }

    implicitHeight: 58
    height: 58
    badge_name: "agentInitialBadge"
    badge_text_name: "agentInitial"
    badge_text: card.field("initial")
    touch_name: "agentCardTouch"
    has_status: true
    status_name: "agentStatus"
    status_text: card.field("status_label")
    line_spacing: 2
    lines_minimum_width: Math.max(nameLine.implicitWidth, Math.min(detailLine.implicitWidth, ellipsis.advanceWidth))
    lines_preferred_width: Math.max(nameLine.implicitWidth, detailLine.implicitWidth)
    onChosen: function (index) { card.select_agent(index) }

    TextMetrics {
        id: ellipsis
        font.pixelSize: Theme.font_small
        text: "…"
    }

    Text {
        id: nameLine
        objectName: "agentNameLine"
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: card.field("name") + "\u3000" + card.field("code")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_title
        font.weight: 600
        color: Theme.text
        verticalAlignment: Text.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: detailLine
        objectName: "agentDetailLine"
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: card.field("dept") + " · " + card.field("responsibility")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
        elide: Text.ElideRight
        verticalAlignment: Text.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
