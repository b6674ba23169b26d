import QtQuick
import QtQuick.Layouts
import Vestria

// One agent of the agent list: initial badge, "name　code", "dept · responsibility", status and "›".
// The whole card is one click target that passes its row index; it has a hover look only.
Rectangle {
    id: card

    required property var agent_row
    required property int row_index

    signal select_agent(int index)

    function field(name) {
        return Ui.field_text(agent_row, name)
    }

    // 102 = padding 2 × 10 + spacing 4 × 12 + badge 34; the first line, status and "›" are never shortened.
    readonly property real minimum_width: 102 + textColumn.Layout.minimumWidth + statusText.implicitWidth
                                          + chevronText.implicitWidth
    readonly property real preferred_width: 102 + textColumn.implicitWidth + statusText.implicitWidth
                                            + chevronText.implicitWidth

    implicitHeight: 58
    height: 58
    radius: Theme.radius_panel
    border.width: 1
    border.color: Theme.line
    color: Ui.card_fill(touch.containsMouse)

    MouseArea {
        id: touch
        objectName: "agentCardTouch"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.select_agent(card.row_index)
    }

    TextMetrics {
        id: ellipsis
        font.pixelSize: Theme.font_small
        text: "…"
    }

    RowLayout {
        x: 10
        y: 10
        width: Math.max(card.width, card.minimum_width) - 20
        height: 38
        spacing: 12

        Rectangle {
            objectName: "agentInitialBadge"
            Layout.preferredWidth: 34
            Layout.minimumWidth: 34
            Layout.maximumWidth: 34
            Layout.preferredHeight: 34
            Layout.alignment: Qt.AlignTop
            color: Theme.card_accent
            border.width: 1
            border.color: Theme.card_accent_line
            radius: Theme.radius_panel
            Text {
                objectName: "agentInitial"
                x: (34 - width) / 2
                y: (34 - height) / 2
                text: card.field("initial")
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_heading
                font.weight: 700
                color: Theme.accent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ColumnLayout {
            id: textColumn
            // Shrinks from its natural width down to its minimum when the card is narrower, never grows past it.
            Layout.fillWidth: true
            spacing: 2
            Layout.fillHeight: true
            Layout.minimumWidth: Ui.cell_width(Math.max(nameLine.implicitWidth,
                                                       Math.min(detailLine.implicitWidth, ellipsis.advanceWidth)))
            Layout.preferredWidth: Ui.cell_width(Math.max(nameLine.implicitWidth, detailLine.implicitWidth))
            Layout.maximumWidth: Layout.preferredWidth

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

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0
            Layout.fillHeight: true
        }

        Text {
            id: statusText
            objectName: "agentStatus"
            Layout.fillHeight: true
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            text: card.field("status_label")
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_small
            color: Theme.ok
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            id: chevronText
            Layout.fillHeight: true
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            text: "›"
            font.pixelSize: Theme.font_page
            color: Theme.accent
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
