import QtQuick
import QtQuick.Layouts
import Vestria

// Sub-page 3 of the agents page, the result of the last run (placeholder until the result page lands).
Item {
    id: view
    objectName: "taskResultView"

    property string result_title: ""
    property string result_meta: ""
    property string result_badge: ""
    property color result_badge_colour: "#8A8A8A"
    property var result_lines: []
    property string result_status: ""
    property bool result_more_expanded: false
    property bool result_awaiting_approval: false

    signal result_action(string action)
    signal export_result_clicked(string format)
    signal hand_on_result()
    signal toggle_result_more()
    signal agents_page_back()

    EmptyState {
        width: view.width
        text: view.result_title !== "" ? view.result_title : "暂无数据"
    }
}
