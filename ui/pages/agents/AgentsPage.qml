pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vestria

// Workspace page 1, "岗位智能体": one of four sub-pages by agents_subpage (agent list, templates, run form,
// result). It holds no data: values come down from App, actions go up under the window's callback names.
Item {
    id: page
    objectName: "agentsPage"

    required property int agents_subpage
    required property var agents
    required property string run_status
    required property string agents_list_error
    required property string agents_status
    // The agent list's PartState and what its box says without rows.
    required property int agents_state
    required property string agents_text
    required property string agent_tasks_title
    required property string agent_tasks_note
    required property var task_templates
    required property var form_fields
    required property string form_value_0
    required property string form_value_1
    required property string form_value_2
    required property string form_value_3
    required property string form_value_4
    required property string template_title
    required property string template_heading
    required property string template_detail
    required property string template_hint
    required property bool task_running
    required property string result_title
    required property string result_meta
    required property string result_badge
    required property color result_badge_colour
    required property var result_lines
    required property string result_status
    required property bool result_more_expanded
    required property bool result_awaiting_approval

    signal agents_page_back()
    signal set_form_value(int index, string text)
    signal select_agent(int index)
    signal select_task_template(int index)
    signal result_action(string action)
    signal export_result_clicked(string format)
    signal hand_on_result()
    signal toggle_result_more()
    signal run_task_clicked(string v0, string v1, string v2, string v3, string v4)

    // Slots compare as numbers; any other value shows nothing.
    function shows(n) { return Math.abs(Number(page.agents_subpage) - n) < 1e-6 }

    ColumnLayout {
        id: stack
        anchors.fill: parent
        spacing: 12

        ViewSlot {
            objectName: "agentsSlot0"
            active: page.shows(AgentsSubpage.List)
            delegate: AgentListView {
                // Sized by the stack alone, as a loaded view was: its own content limits do not reach the page.
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.minimumHeight: 0
                Layout.maximumWidth: Infinity
                Layout.maximumHeight: Infinity
                agent_rows: page.agents
                load_error: page.agents_list_error
                load_status: page.agents_status
                list_state: page.agents_state
                list_text: page.agents_text
                onSelect_agent: function (index) { page.select_agent(index) }
            }
        }

        ViewSlot {
            objectName: "agentsSlot1"
            active: page.shows(AgentsSubpage.Templates)
            delegate: TaskListView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.minimumHeight: 0
                Layout.maximumWidth: Infinity
                Layout.maximumHeight: Infinity
                agent_name: page.agent_tasks_title
                agent_subtitle: page.agent_tasks_note
                template_rows: page.task_templates
                load_error: page.agents_list_error
                onBack_clicked: page.agents_page_back()
                onSelect_task_template: function (index) { page.select_task_template(index) }
            }
        }

        ViewSlot {
            objectName: "agentsSlot2"
            active: page.shows(AgentsSubpage.RunForm)
            delegate: TaskRunView {
                // Scrolls when taller than the page.
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.minimumHeight: 0
                Layout.maximumWidth: Infinity
                Layout.maximumHeight: Infinity
                template_title: page.template_title
                template_heading: page.template_heading
                template_detail: page.template_detail
                template_hint: page.template_hint
                agent_tasks_title: page.agent_tasks_title
                form_fields: page.form_fields
                form_value_0: page.form_value_0
                form_value_1: page.form_value_1
                form_value_2: page.form_value_2
                form_value_3: page.form_value_3
                form_value_4: page.form_value_4
                task_running: page.task_running
                run_status: page.run_status
                onBack: page.agents_page_back()
                onSet_form_value: function (index, text) { page.set_form_value(index, text) }
                onRun: page.run_task_clicked(page.form_value_0, page.form_value_1, page.form_value_2,
                                             page.form_value_3, page.form_value_4)
            }
        }

        ViewSlot {
            objectName: "agentsSlot3"
            active: page.shows(AgentsSubpage.Result)
            delegate: TaskResultView {
                objectName: "taskResultView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.minimumHeight: 0
                Layout.maximumWidth: Infinity
                Layout.maximumHeight: Infinity
                result_title: page.result_title
                result_meta: page.result_meta
                result_badge: page.result_badge
                result_badge_colour: page.result_badge_colour
                result_lines: page.result_lines
                result_status: page.result_status
                result_more_expanded: page.result_more_expanded
                result_awaiting_approval: page.result_awaiting_approval
                onAgents_page_back: page.agents_page_back()
                onResult_action: function (action) { page.result_action(action) }
                onExport_result_clicked: function (format) { page.export_result_clicked(format) }
                onHand_on_result: page.hand_on_result()
                onToggle_result_more: page.toggle_result_more()
            }
        }
    }
}
