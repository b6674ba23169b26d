import QtQuick
import Vestria

// Job-role agents page (placeholder until the agents page lands).
Item {
    id: page
    property int agents_subpage: 0
    property var agents: []
    property string run_status: ""
    property string agent_tasks_title: ""
    property string agent_tasks_note: ""
    property var task_templates: []
    property var form_fields: []
    property string form_value_0: ""
    property string form_value_1: ""
    property string form_value_2: ""
    property string form_value_3: ""
    property string form_value_4: ""
    property string template_title: ""
    property string template_heading: ""
    property string template_detail: ""
    property string template_hint: ""
    property bool task_running: false
    property string result_title: ""
    property string result_meta: ""
    property string result_badge: ""
    property color result_badge_colour: "#8A8A8A"
    property var result_lines: []
    property string result_status: ""
    property bool result_more_expanded: false
    property bool result_awaiting_approval: false

    signal agents_page_back()
    signal set_form_value(int index, string text)
    signal select_agent(int index)
    signal select_task_template(int index)
    signal result_action(string action)
    signal export_result_clicked(string format)
    signal hand_on_result()
    signal toggle_result_more()
    signal run_task_clicked(string v0, string v1, string v2, string v3, string v4)

    EmptyState {
        width: page.width
    }
}
