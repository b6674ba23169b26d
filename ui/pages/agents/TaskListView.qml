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
        Text {
            objectName: "taskListTitle"
            Layout.fillHeight: true
            text: view.agent_name
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_large
            font.weight: 700
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "taskListSubtitle"
            Layout.fillHeight: true
            text: view.agent_subtitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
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
        model: view.template_rows
        delegate: TaskTemplateCard {
            required property var modelData
            required property int index
            row_index: index
            template_row: modelData
            width: list.width
            onMinimum_widthChanged: list.note_card_width(minimum_width)
            Component.onCompleted: list.note_card_width(minimum_width)
            onSelect_task_template: function (i) { view.select_task_template(i) }
        }
    }
}
