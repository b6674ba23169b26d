import QtQuick
import QtQuick.Layouts
import Vestria

// One task template of the template list: position badge, name, tagline, description, "输出：format · n 个输入字段"
// and "›". The whole card is one click target that passes its row index; it has a hover look only.
Rectangle {
    id: card

    required property var template_row
    required property int row_index

    signal select_task_template(int index)

    function field(name) {
        return Ui.field_text(template_row, name)
    }

    // 114 = padding 2 × 14 + spacing 3 × 14 + badge 44; the name and the output line are never shortened.
    readonly property real minimum_width: 114 + textColumn.Layout.minimumWidth + chevronText.implicitWidth
    readonly property real preferred_width: 114 + textColumn.implicitWidth + chevronText.implicitWidth

    implicitHeight: 108
    height: 108
    radius: Theme.radius_panel
    border.width: 1
    border.color: Theme.line
    color: Ui.card_fill(touch.containsMouse)

    MouseArea {
        id: touch
        objectName: "templateCardTouch"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.select_task_template(card.row_index)
    }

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

    RowLayout {
        x: 14
        y: 14
        width: Math.max(card.width, card.minimum_width) - 28
        height: 80
        spacing: 14

        Rectangle {
            objectName: "templateIndexBadge"
            Layout.preferredWidth: 44
            Layout.minimumWidth: 44
            Layout.maximumWidth: 44
            Layout.preferredHeight: 44
            Layout.alignment: Qt.AlignTop
            color: Theme.card_accent
            border.width: 1
            border.color: Theme.accent_dim
            radius: Theme.radius_card
            Text {
                objectName: "templateIndex"
                x: (44 - width) / 2
                y: (44 - height) / 2
                text: String(card.row_index + 1)
                font.pixelSize: Theme.font_page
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
            spacing: 3
            Layout.fillHeight: true
            Layout.minimumWidth: Ui.cell_width(Math.max(nameLine.implicitWidth, outputLine.implicitWidth,
                                                       Math.min(taglineLine.implicitWidth, taglineEllipsis.advanceWidth),
                                                       Math.min(descLine.implicitWidth, descEllipsis.advanceWidth)))
            Layout.preferredWidth: Ui.cell_width(Math.max(nameLine.implicitWidth, outputLine.implicitWidth,
                                                         taglineLine.implicitWidth, descLine.implicitWidth))
            Layout.maximumWidth: Layout.preferredWidth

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

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0
            Layout.fillHeight: true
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
