pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vestria

// Workspace page 0, "经营驾驶舱": first-run card, header, five key figures, duty roster and recent runs,
// and the action row. Everything shown comes from the window through the properties below.
Item {
    id: page
    objectName: "cockpitPage"

    required property string kpi_hours
    required property string kpi_hours_note
    required property string kpi_cost
    required property string kpi_cost_note
    required property string kpi_output
    required property string kpi_output_note
    required property string kpi_pending
    required property string kpi_pending_note
    required property string kpi_agents
    required property string kpi_agents_note
    required property string runs_running
    required property string runs_waiting
    required property string runs_done
    required property string runs_failed
    required property var duty_agents
    required property var recent_runs
    required property bool page_loading
    required property bool guide_visible
    required property bool demo_view
    required property bool quick_actions_expanded
    required property string cockpit_notice
    required property string cockpit_source
    // Each list's PartState and what its box says without rows: the loading text, the failure, or its own
    // no-records sentence.
    required property string cockpit_empty_text
    required property int runs_state
    required property int duty_state
    required property string duty_text

    signal guide_try_task()
    signal dismiss_guide()
    signal close_guide()
    signal reload_page(int page_index)
    signal retry_task_run_clicked(string agent_id, string task_id, string run_id)
    signal start_task_shortcut()
    signal toggle_demo_view()
    signal toggle_quick_actions()

    readonly property string more_actions_label: quick_actions_expanded ? "收起其他操作" : "更多操作（3）"
    readonly property bool runs_empty: runs_state !== PartState.Rows
    readonly property bool duty_empty: duty_state !== PartState.Rows

    // Each key figure takes the width its widest text needs and an equal share of what is left; a row too
    // narrow for that cuts the labels and notes first, in proportion to what they ask beyond the figure, so no
    // figure ends in "…" while the row has room for the figures. A tile's own height (104, 124 when large) is
    // the row's.
    component KpiTile: StatTile {
        readonly property real row_width: kpiRow.tile_width(Ui.cell_width(implicitWidth), figure_width)
        Layout.fillWidth: false
        Layout.preferredWidth: row_width
        Layout.minimumWidth: row_width
        Layout.maximumWidth: row_width
        Layout.alignment: Qt.AlignTop
    }

    // A status word and its count in the head of the recent runs.
    component CountChip: StatusChip {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: Ui.cell_width(implicitWidth)
        Layout.preferredHeight: 18
        Layout.maximumHeight: 18
    }
    component CountText: Text {
        font.pixelSize: Theme.font_small
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        Layout.fillHeight: true
        Layout.minimumWidth: Ui.cell_width(implicitWidth)
    }

    // The duty roster and recent runs cards: a title cell in the head row and a scrolling list.
    component HeadTitle: CardTitle {
        font.pixelSize: Theme.font_title
        Layout.fillHeight: true
        Layout.minimumWidth: Ui.cell_width(implicitWidth)
    }
    component CardList: ModelList {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 50
        Layout.minimumWidth: 50
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        readonly property real row_width: Math.max(0, width - cardBar.room)
        ScrollBar.vertical: ListScrollBar { id: cardBar }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 12

        ItemSlot {
            objectName: "onboardingSlot"
            active: page.guide_visible
            delegate: OnboardingTips {
                objectName: "onboardingTips"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                Layout.minimumHeight: 44
                Layout.maximumHeight: 44
                onTry_task_clicked: page.close_guide()
                onView_roles_clicked: page.guide_try_task()
                onDismiss_clicked: page.dismiss_guide()
            }
        }

        PageHeader {
            objectName: "cockpitHeader"
            title: "经营驾驶舱"
            subtitle: "CEO 作战室 · 数据来自 " + CockpitInfo.display_host + " 企业端真实接口，失败即如实标注降级"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }

        RowLayout {
            id: kpiRow
            objectName: "kpiRow"
            spacing: 12
            readonly property real tile_height: page.demo_view ? 124 : 104
            // What the five tiles need together, and the row less its four gaps (from the column: the row's own
            // width follows its tiles).
            readonly property real needed: Ui.cell_width(kpiHours.implicitWidth) + Ui.cell_width(kpiCost.implicitWidth)
                                           + Ui.cell_width(kpiOutput.implicitWidth) + Ui.cell_width(kpiPending.implicitWidth)
                                           + Ui.cell_width(kpiAgents.implicitWidth)
            readonly property real room: Math.max(0, column.width - 4 * spacing)
            readonly property real figures: kpiHours.figure_width + kpiCost.figure_width + kpiOutput.figure_width
                                            + kpiPending.figure_width + kpiAgents.figure_width
            function tile_width(natural, figure) {
                if (needed <= 0) return 0
                if (needed <= room) return natural + Math.floor((room - needed) / 5)
                if (figures <= room && needed > figures) {
                    return figure + Math.floor((room - figures) * (natural - figure) / (needed - figures))
                }
                return Math.floor(room * natural / needed)
            }
            Layout.fillWidth: true
            Layout.preferredHeight: tile_height
            Layout.minimumHeight: tile_height
            Layout.maximumHeight: tile_height

            KpiTile { id: kpiHours; objectName: "kpiHours"; label: "节省工时（近 30 天）"; value: page.kpi_hours; hint: page.kpi_hours_note; alert: false; large: page.demo_view }
            KpiTile { id: kpiCost; objectName: "kpiCost"; label: "节省成本（近 30 天）"; value: page.kpi_cost; hint: page.kpi_cost_note; alert: false; large: page.demo_view }
            KpiTile { id: kpiOutput; objectName: "kpiOutput"; label: "任务产出"; value: page.kpi_output; hint: page.kpi_output_note; alert: false; large: page.demo_view }
            KpiTile { id: kpiPending; objectName: "kpiPending"; label: "等你拍板"; value: page.kpi_pending; hint: page.kpi_pending_note; alert: true; large: page.demo_view }
            KpiTile { id: kpiAgents; objectName: "kpiAgents"; label: "Agent 值班"; value: page.kpi_agents; hint: page.kpi_agents_note; alert: false; large: page.demo_view }
        }

        // The two cards share the width beyond their preferred widths 52 : 48.
        Item {
            id: cardRow
            objectName: "cardRow"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Math.max(dutyCard.minimum_height, runsCard.minimum_height)

            readonly property real gap: 12
            readonly property real duty_preferred: Math.max(dutyHead.implicitWidth, 50) + 24
            readonly property real runs_preferred: Math.max(runsHead.implicitWidth, 50) + 24
            readonly property real extra: width - gap - duty_preferred - runs_preferred
            readonly property real duty_width: extra >= 0 ? duty_preferred + extra * 52 / 100
                                                          : Math.max(0, duty_preferred + extra * 52 / 100)
            readonly property real runs_width: Math.max(0, width - gap - duty_width)

            Card {
                id: dutyCard
                objectName: "dutyCard"
                readonly property real minimum_height: 24 + dutyHead.implicitHeight + 8 + 50 + (page.duty_empty ? 62 : 0)
                x: 0
                width: cardRow.duty_width
                height: cardRow.height

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8

                    RowLayout {
                        id: dutyHead
                        objectName: "dutyHead"
                        Layout.fillHeight: false
                        spacing: 0
                        Layout.fillWidth: true
                        HeadTitle { text: "Agent 值班表" }
                        Item { Layout.fillWidth: true; Layout.minimumWidth: 0; Layout.preferredWidth: 0 }
                        Text {
                            text: "状态来源 /api/ent/agents"
                            font.pixelSize: Theme.font_caption
                            color: Theme.text_faint
                            Layout.fillHeight: true
                            Layout.minimumWidth: Ui.cell_width(implicitWidth)
                        }
                    }

                    // In the rows' place, above the empty list. Shown and hidden rather than made and dropped: a
                    // row made and dropped here while the card's height follows it left the layout holding the
                    // dropped row.
                    EmptyState {
                        objectName: "dutyFailure"
                        visible: page.duty_empty
                        text: page.duty_text
                        Layout.fillWidth: true
                        Layout.preferredHeight: 54
                        Layout.minimumHeight: 54
                        Layout.maximumHeight: 54
                    }

                    CardList {
                        id: dutyList
                        objectName: "dutyList"
                        model: page.duty_agents
                        delegate: DutyRosterRow {
                            required property var modelData
                            required property int index
                            width: Ui.row_width(ListView.view)
                            agent: modelData
                            agent_index: index
                        }
                    }
                }
            }

            Card {
                id: runsCard
                objectName: "runsCard"
                readonly property real minimum_height: 24 + runsHead.implicitHeight + 8 + 50 + (page.runs_empty ? 62 : 0)
                x: cardRow.duty_width + cardRow.gap
                width: cardRow.runs_width
                height: cardRow.height

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8

                    RowLayout {
                        id: runsHead
                        objectName: "runsHead"
                        Layout.fillHeight: false
                        spacing: 6
                        Layout.fillWidth: true
                        HeadTitle { text: "最近任务执行" }
                        Item { Layout.fillWidth: true; Layout.minimumWidth: 0; Layout.preferredWidth: 0 }
                        CountChip { text: "在跑" }
                        CountText { objectName: "countRunning"; text: page.runs_running }
                        CountChip { text: "等审" }
                        CountText { objectName: "countWaiting"; text: page.runs_waiting }
                        CountChip { text: "已完成" }
                        CountText { objectName: "countDone"; text: page.runs_done }
                        CountChip { text: "失败" }
                        CountText { objectName: "countFailed"; text: page.runs_failed }
                        Text {
                            objectName: "runsSourceNote"
                            text: page.demo_view ? "示例水印" : "来源 /api/ent/task-runs"
                            font.pixelSize: Theme.font_caption
                            color: Theme.text_faint
                            verticalAlignment: Text.AlignVCenter
                            Layout.fillHeight: true
                            Layout.minimumWidth: Ui.cell_width(implicitWidth)
                        }
                    }

                    // In the rows' place, above the empty list.
                    ItemSlot {
                        objectName: "runsEmptySlot"
                        active: page.runs_empty
                        delegate: EmptyState {
                            objectName: "runsEmpty"
                            text: page.cockpit_empty_text
                            Layout.fillWidth: true
                            Layout.preferredHeight: 54
                            Layout.minimumHeight: 54
                            Layout.maximumHeight: 54
                        }
                    }

                    CardList {
                        id: runsList
                        objectName: "runsList"
                        model: page.recent_runs
                        delegate: RecentRunRow {
                            required property var modelData
                            required property int index
                            width: Ui.row_width(ListView.view)
                            run: modelData
                            run_index: index
                            onRetry_clicked: function (agent_id, task_id, run_id) {
                                page.retry_task_run_clicked(agent_id, task_id, run_id)
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            id: actionRow
            objectName: "actionRow"
            spacing: 10
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            Layout.minimumHeight: 38
            Layout.maximumHeight: 38

            ActionButton {
                objectName: "startTaskButton"
                label: "＋ 发起任务"
                fill: Theme.accent
                border_colour: Theme.accent
                label_colour: Theme.on_accent
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: Ui.cell_width(implicitWidth)
                Layout.minimumWidth: Ui.cell_width(implicitWidth)
                Layout.maximumWidth: Ui.cell_width(implicitWidth)
                Layout.preferredHeight: 38
                onClicked: page.start_task_shortcut()
            }
            ActionButton {
                objectName: "moreActionsButton"
                label: page.more_actions_label
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: Ui.cell_width(implicitWidth)
                Layout.minimumWidth: Ui.cell_width(implicitWidth)
                Layout.maximumWidth: Ui.cell_width(implicitWidth)
                Layout.preferredHeight: 38
                onClicked: page.toggle_quick_actions()
            }
            ItemSlot {
                objectName: "moreActionsSlot"
                active: page.quick_actions_expanded
                delegate: CockpitMoreActions {
                    objectName: "moreActions"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: Ui.cell_width(implicitWidth)
                    Layout.minimumWidth: Layout.preferredWidth
                    Layout.maximumWidth: Layout.preferredWidth
                    Layout.preferredHeight: 38
                    demo_view: page.demo_view
                    onRefresh_clicked: page.reload_page(PageId.Cockpit)
                    onDemo_view_clicked: page.toggle_demo_view()
                    onApprovals_clicked: page.reload_page(PageId.Cockpit)
                }
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 0; Layout.preferredWidth: 0 }
            Text {
                objectName: "cockpitNotice"
                visible: page.cockpit_notice !== ""
                text: page.cockpit_notice
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_small
                color: Theme.accent
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
                Layout.fillHeight: true
                Layout.minimumWidth: Ui.cell_width(implicitWidth)
                Layout.preferredWidth: Ui.cell_width(implicitWidth)
            }
            StatusLine {
                objectName: "cockpitSource"
                visible: !page.demo_view
                text: page.cockpit_source
                font.pixelSize: Theme.font_small
                color: Theme.text_muted
                verticalAlignment: Text.AlignVCenter
                // Fills so that it may narrow (a fixed cell would not); never wider than its text.
                Layout.fillHeight: true
                Layout.fillWidth: true
                // Layouts round cell widths; a fraction short would already elide.
                Layout.preferredWidth: Ui.cell_width(implicitWidth)
                Layout.maximumWidth: Ui.cell_width(implicitWidth)
                Layout.minimumWidth: Ui.cell_width(Math.min(implicitWidth, sourceEllipsis.implicitWidth))
            }
        }
    }

    Text { id: sourceEllipsis; visible: false; text: "…"; font.pixelSize: Theme.font_small }
}
