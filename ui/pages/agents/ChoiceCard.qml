import QtQuick
import QtQuick.Layouts
import Vestria

// The skeleton of the agent and task-template cards: one click target with a hover look only, a badge, the
// card's text lines in a column, a status text when the card has one, and "›". The column shrinks from its
// natural width down to its least one when the card is narrower and never grows past it. The card's children
// go into the column; a click raises chosen with the row index.
Rectangle {
    id: card

    required property int row_index

    property real padding: 10
    property real gap: 12
    property real badge_size: 34
    property int badge_radius: Theme.radius_panel
    property color badge_line: Theme.card_accent_line
    property int badge_font_size: Theme.font_heading
    property string badge_text: ""
    property string badge_name: ""
    property string badge_text_name: ""
    property string touch_name: ""
    property bool has_status: false
    property string status_text: ""
    property string status_name: ""
    // The lines' least and natural widths.
    property real lines_minimum_width: 0
    property real lines_preferred_width: 0
    property alias line_spacing: textColumn.spacing
    default property alias lines: textColumn.data

    signal chosen(int index)

    // Paddings, the gaps between the row's cells and the badge; the lines' least width, status and "›" are
    // never shortened.
    readonly property real fixed_width: 2 * padding + gap * (has_status ? 4 : 3) + badge_size
    readonly property real status_width: has_status ? statusText.implicitWidth : 0
    readonly property real minimum_width: fixed_width + textColumn.Layout.minimumWidth + status_width
                                          + chevronText.implicitWidth
    readonly property real preferred_width: fixed_width + textColumn.implicitWidth + status_width
                                            + chevronText.implicitWidth

    border.width: 1
    border.color: Theme.line
    radius: Theme.radius_panel
    color: Ui.card_fill(touch.containsMouse)

    MouseArea {
        id: touch
        objectName: card.touch_name
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.chosen(card.row_index)
    }

    RowLayout {
        x: card.padding
        y: card.padding
        width: Math.max(card.width, card.minimum_width) - 2 * card.padding
        height: card.implicitHeight - 2 * card.padding
        spacing: card.gap

        Rectangle {
            objectName: card.badge_name
            Layout.preferredWidth: card.badge_size
            Layout.minimumWidth: card.badge_size
            Layout.maximumWidth: card.badge_size
            Layout.preferredHeight: card.badge_size
            Layout.alignment: Qt.AlignTop
            color: Theme.card_accent
            border.width: 1
            border.color: card.badge_line
            radius: card.badge_radius
            Text {
                objectName: card.badge_text_name
                x: (card.badge_size - width) / 2
                y: (card.badge_size - height) / 2
                text: card.badge_text
                textFormat: Text.PlainText
                font.pixelSize: card.badge_font_size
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
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: Ui.cell_width(card.lines_minimum_width)
            Layout.preferredWidth: Ui.cell_width(card.lines_preferred_width)
            Layout.maximumWidth: Layout.preferredWidth
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0
            Layout.fillHeight: true
        }

        Text {
            id: statusText
            objectName: card.status_name
            visible: card.has_status
            Layout.fillHeight: true
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            text: card.status_text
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
