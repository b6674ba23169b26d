pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vestria

// Sub-page 1 of the agents page: back button, the chosen agent's name and subtitle, a failed list load and
// the template cards.
ColumnLayout {
    id: view
    objectName: "taskListView"

    required property string agent_name
    required property string agent_subtitle
    required property var template_rows
    required property string load_error

    signal back_clicked()
    signal select_task_template(int index)

    spacing: 12

    RowLayout {
        objectName: "taskListHeader"
        Layout.fillWidth: true
        Layout.fillHeight: false
        spacing: 8

        AgentsBackButton {
            objectName: "backToAgentsButton"
            text: "‹ 返回岗位"
            onClicked: view.back_clicked()
        }
        // Title and subtitle wider than the row end in "…" (whole in a tooltip); the cards keep the page's width.
        StatusLine {
            objectName: "taskListTitle"
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            Layout.minimumWidth: 0
            text: view.agent_name
            font.pixelSize: Theme.font_large
            font.weight: 700
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
        }
        StatusLine {
            objectName: "taskListSubtitle"
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            Layout.minimumWidth: 0
            text: view.agent_subtitle
            font.pixelSize: Theme.font_body
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0
        }
    }

    AgentsLoadError {
        objectName: "templatesLoadError"
        text: view.load_error
    }

    AgentsCardList {
        id: list
        objectName: "templateList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: 50
        Layout.minimumHeight: 50
        rows: view.template_rows
        row_height: 108
        delegate: AgentsCardRow {
            id: cardRow
            // A delegate dropped while it was still being made loses its card first: the id is then null.
            min_width: card ? card.minimum_width : 0
            height: 108
            TaskTemplateCard {
                id: card
                anchors.fill: parent
                row_index: cardRow.index
                template_row: cardRow.modelData
                onSelect_task_template: function (i) { view.select_task_template(i) }
            }
        }
    }
}
