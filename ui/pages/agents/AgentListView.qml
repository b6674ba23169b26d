pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vestria

// Sub-page 0 of the agents page: the fixed header, the agent cards and, while there are no rows, the list's box
// in their place (the loading text, a failed load's text or the empty catalogue, decided in C++). With cards
// shown, a running load or a failure is said under the header, above the cards, in a line that stays while
// they are shown.
ColumnLayout {
    id: view
    objectName: "agentListView"

    required property var agent_rows
    required property string load_error
    // The loading text while a catalogue load runs; empty once it has ended.
    required property string load_status
    // The list's PartState and what its box says without rows.
    required property int list_state
    required property string list_text
    readonly property bool has_rows: list_state === PartState.Rows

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
        visible: view.has_rows
        Layout.fillWidth: true
        Layout.preferredHeight: loadError.implicitHeight
        Layout.minimumHeight: loadError.implicitHeight
        Layout.maximumHeight: loadError.implicitHeight

        AgentsLoadError {
            id: loadError
            objectName: "agentsLoadError"
            width: parent.width
            failed: view.load_error !== ""
            text: view.has_rows ? (view.load_error !== "" ? view.load_error : view.load_status) : ""
        }
    }

    ItemSlot {
        objectName: "agentsEmptySlot"
        active: !view.has_rows
        delegate: EmptyState {
            objectName: "agentsEmptyState"
            text: view.list_text
            Layout.fillWidth: true
            Layout.preferredHeight: 54
            Layout.minimumHeight: 54
            Layout.maximumHeight: 54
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
}
