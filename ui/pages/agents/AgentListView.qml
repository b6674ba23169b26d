pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vestria

// Sub-page 0 of the agents page: the fixed header, the agent cards and, while there are no rows, the empty
// state at the bottom: the loading text while a load runs, a failed load's text, or the empty catalogue.
// With cards shown, a running load or a failure is said under the header, above the kept cards, in a line
// that stays while they are shown.
ColumnLayout {
    id: view
    objectName: "agentListView"

    required property var agent_rows
    required property string load_error
    // The loading text while a catalogue load runs; empty once it has ended.
    required property string load_status
    readonly property int row_count: agent_rows && agent_rows.length !== undefined ? agent_rows.length : 0

    signal select_agent(int index)

    spacing: 12

    PageHeader {
        objectName: "agentListHeader"
        Layout.fillWidth: true
        title: "12 岗位智能体"
        subtitle: "点卡片选岗位 → 选任务模板 → 填表单 → 真实执行（接口 /api/ent/agents/{id}/tasks/{task_id}/run）"
    }

    // Its line is kept while cards are shown, so a refresh starting or ending does not move them.
    Item {
        objectName: "agentsNoticeLine"
        visible: view.row_count > 0
        Layout.fillWidth: true
        Layout.preferredHeight: loadError.implicitHeight
        Layout.minimumHeight: loadError.implicitHeight
        Layout.maximumHeight: loadError.implicitHeight

        AgentsLoadError {
            id: loadError
            objectName: "agentsLoadError"
            width: parent.width
            failed: view.load_error !== ""
            text: view.row_count > 0 ? (view.load_error !== "" ? view.load_error : view.load_status) : ""
        }
    }

    AgentsCardList {
        id: list
        objectName: "agentList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: 50
        Layout.minimumHeight: 50
        rows: view.agent_rows
        row_height: 58
        delegate: AgentsCardRow {
            id: cardRow
            // A delegate dropped while it was still being made loses its card first: the id is then null.
            min_width: card ? card.minimum_width : 0
            height: 58
            AgentCard {
                id: card
                anchors.fill: parent
                row_index: cardRow.index
                agent_row: cardRow.modelData
                onSelect_agent: function (i) { view.select_agent(i) }
            }
        }
    }

    ItemSlot {
        objectName: "agentsEmptySlot"
        active: view.row_count === 0
        delegate: EmptyState {
            objectName: "agentsEmptyState"
            text: view.load_error !== "" ? view.load_error
                  : view.load_status !== "" ? view.load_status
                  : "企业端暂无岗位智能体（/api/ent/agents 返回 0 个）"
            Layout.fillWidth: true
            Layout.preferredHeight: 54
            Layout.minimumHeight: 54
            Layout.maximumHeight: 54
        }
    }
}
