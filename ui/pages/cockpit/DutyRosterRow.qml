import QtQuick
import QtQuick.Layouts
import Vestria

// One agent on duty: initial badge, name, code · department, status.
Rectangle {
    id: row
    required property var agent
    required property int agent_index

    function field(name) {
        return Ui.field_text(agent, name)
    }

    height: 42
    implicitHeight: 42
    radius: Theme.radius_row
    color: Theme.row

    RowLayout {
        x: 6
        y: 6
        width: row.width - 12
        height: Math.max(26, nameText.implicitHeight + codeText.implicitHeight, statusText.implicitHeight)
        spacing: 8

        Rectangle {
            objectName: "dutyBadge"
            Layout.preferredWidth: 26
            Layout.minimumWidth: 26
            Layout.maximumWidth: 26
            Layout.preferredHeight: 26
            Layout.maximumHeight: 26
            Layout.alignment: Qt.AlignTop
            radius: Theme.radius_row
            color: Theme.accent_shade
            border.width: 1
            border.color: "#33291A"
            Text {
                objectName: "dutyInitial"
                x: (26 - width) / 2
                y: (26 - height) / 2
                text: row.field("initial")
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_body
                font.weight: 700
                color: Theme.accent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        // Name and code · department shrink to "…" before the status leaves the row; they never grow past
        // their natural width, so the spare width stays with the filler.
        ColumnLayout {
            spacing: 0
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.maximumWidth: Ui.cell_width(Math.max(nameText.implicitWidth, codeText.implicitWidth))
            Text {
                id: nameText
                objectName: "dutyName"
                text: row.field("name")
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_body
                font.weight: 600
                color: Theme.text
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.minimumWidth: Ui.cell_width(Math.min(implicitWidth, nameDots.implicitWidth))
            }
            Text {
                id: codeText
                objectName: "dutyCodeDept"
                text: row.field("code") + " · " + row.field("dept")
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.minimumWidth: Ui.cell_width(Math.min(implicitWidth, codeDots.implicitWidth))
            }
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 0; Layout.preferredWidth: 0; Layout.fillHeight: true }
        Text {
            id: statusText
            objectName: "dutyStatus"
            text: row.field("status_label")
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_caption
            color: Theme.ok
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Layout.fillHeight: true
            // Whole up to half the row; a longer status ends in "…" and leaves the name its half.
            readonly property real cell: Ui.cell_width(Math.min(implicitWidth, Math.max(0, row.width - 12 - 26 - 24) / 2))
            Layout.minimumWidth: cell
            Layout.preferredWidth: cell
            Layout.maximumWidth: cell
        }
    }

    Text { id: nameDots; visible: false; text: "…"; font: nameText.font }
    Text { id: codeDots; visible: false; text: "…"; font: codeText.font }
}
