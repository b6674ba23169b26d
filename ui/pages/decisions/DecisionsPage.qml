import QtQuick
import QtQuick.Layouts
import Vestria

// Workspace page 6, "决策账本": four counters and the decision records, read-only; decisions are changed in
// the web portal. The pending approvals are read for their box alone: their rows are handled on the workflows
// page.
Item {
    id: page
    objectName: "decisionsPage"

    required property var decision_entries
    required property var decision_pending_approvals
    required property string decisions_status
    required property string decisions_total
    required property string decisions_pending
    required property string decisions_reviewed
    required property string decisions_overdue
    // What the empty ledger says: loading, the failure or the no-records sentence (decided in C++).
    required property string decisions_empty_text
    required property int decisions_state
    // The pending approvals' PartState and what their box says without rows.
    required property int decision_approvals_state
    required property string decision_approvals_text

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        PageHeader {
            Layout.fillWidth: true
            title: "决策账本"
            subtitle: "接口 /api/ent/decisions、/api/ent/decisions/pending-approvals（审批留痕可追溯）"
        }

        RowLayout {
            id: counters
            // Each tile gets its own preferred width plus an equal share of what is left over (or gives up an
            // equal share of what is missing).
            readonly property real extra: (page.width - 30 - totalTile.implicitWidth - pendingTile.implicitWidth
                                          - reviewedTile.implicitWidth - overdueTile.implicitWidth) / 4
            Layout.fillWidth: true
            Layout.preferredHeight: 104
            Layout.minimumHeight: 104
            Layout.maximumHeight: 104
            spacing: 10

            StatTile {
                id: totalTile
                objectName: "decisionsTotalTile"
                Layout.preferredWidth: Math.max(0, implicitWidth + counters.extra)
                Layout.minimumWidth: Math.max(0, implicitWidth + counters.extra)
                Layout.maximumWidth: Math.max(0, implicitWidth + counters.extra)
                label: "决策总数"
                hint: "全部租户记录"
                value: page.decisions_total
            }
            StatTile {
                id: pendingTile
                objectName: "decisionsPendingTile"
                Layout.preferredWidth: Math.max(0, implicitWidth + counters.extra)
                Layout.minimumWidth: Math.max(0, implicitWidth + counters.extra)
                Layout.maximumWidth: Math.max(0, implicitWidth + counters.extra)
                label: "待决策"
                hint: "需拍板"
                value: page.decisions_pending
                alert: true
            }
            StatTile {
                id: reviewedTile
                objectName: "decisionsReviewedTile"
                Layout.preferredWidth: Math.max(0, implicitWidth + counters.extra)
                Layout.minimumWidth: Math.max(0, implicitWidth + counters.extra)
                Layout.maximumWidth: Math.max(0, implicitWidth + counters.extra)
                label: "已复盘"
                hint: "review 记录"
                value: page.decisions_reviewed
            }
            StatTile {
                id: overdueTile
                objectName: "decisionsOverdueTile"
                Layout.preferredWidth: Math.max(0, implicitWidth + counters.extra)
                Layout.minimumWidth: Math.max(0, implicitWidth + counters.extra)
                Layout.maximumWidth: Math.max(0, implicitWidth + counters.extra)
                label: "逾期提醒"
                hint: "超期未决"
                value: page.decisions_overdue
            }
        }

        Card {
            objectName: "decisionsCard"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6

                CardTitle {
                    Layout.fillWidth: true
                    text: "决策记录"
                }

                Loader {
                    id: decisionsEmptySlot
                    objectName: "decisionsEmptySlot"
                    active: page.decisions_state !== PartState.Rows
                    visible: active
                    Layout.fillWidth: true
                    Layout.preferredHeight: 54
                    Layout.minimumHeight: 54
                    Layout.maximumHeight: 54
                    sourceComponent: EmptyState {
                        objectName: "decisionsEmpty"
                    }
                    // Set from here: the component cannot reach the page.
                    Binding {
                        target: decisionsEmptySlot.item
                        when: decisionsEmptySlot.item !== null
                        property: "text"
                        value: page.decisions_empty_text
                    }
                }

                RecordList {
                    objectName: "decisionsList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: page.decision_entries
                    delegate: DecisionRow {}
                }

                // The pending approvals' box, under a heading of its own so that it is not read as the ledger's.
                CardTitle {
                    objectName: "decisionApprovalsTitle"
                    visible: page.decision_approvals_state !== PartState.Rows
                    Layout.fillWidth: true
                    text: "待审批"
                }

                EmptyState {
                    objectName: "decisionApprovalsEmpty"
                    visible: page.decision_approvals_state !== PartState.Rows
                    Layout.fillWidth: true
                    text: page.decision_approvals_text
                }

                StatusLine {
                    objectName: "decisionsStatus"
                    Layout.fillWidth: true
                    text: page.decisions_status
                    lines: 2
                    font.pixelSize: Theme.font_caption
                    color: Theme.text_faint
                }
            }
        }
    }
}
