pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vestria

// Workspace page 5, "AI 员工绩效": six 7-day figures and the agent ranking. Everything shown comes from the
// window through the properties below; the only action is the ranking card's refresh button.
Item {
    id: page
    objectName: "performancePage"

    required property string perf_tasks
    required property string perf_useful_rate
    required property string perf_avg_latency
    required property string perf_saved_hours
    required property string perf_task_runs
    required property string perf_llm_cost
    required property string perf_status
    required property var perf_ranking
    // Set when the ranking request failed: shown in place of the no-samples note.
    required property string perf_ranking_error
    // A failed load's text while no load has shown an answer: no "no samples" note then.
    required property string perf_empty_text
    required property int perf_ranking_state

    signal reload_page(int page)

    readonly property bool ranking_empty: perf_ranking_state !== PartState.Rows
    // Each tile's own minimum (its widest text plus 32), by tile.
    property var tile_mins: [0, 0, 0, 0, 0, 0]
    function note_tile_min(i, w) {
        var m = tile_mins.slice()
        m[i] = w
        tile_mins = m
    }
    // Equal shares of the page's width less the five gaps; a tile wider than its share keeps its minimum and
    // the others share what is left.
    readonly property real tile_width: {
        var fixed = [false, false, false, false, false, false]
        var share = Math.max(0, (page.width - 50) / 6)
        for (var round = 0; round < 6; ++round) {
            var left = page.width - 50
            var free = 0
            for (var i = 0; i < 6; ++i) {
                if (!fixed[i] && tile_mins[i] > share) fixed[i] = true
                if (fixed[i]) left -= tile_mins[i]
                else ++free
            }
            var next = free > 0 ? Math.max(0, left / free) : 0
            if (next === share) break
            share = next
        }
        return share
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        PageHeader {
            Layout.fillWidth: true
            title: "AI 员工绩效"
            subtitle: "接口 /api/ent/agents/performance?period=7d、/api/ent/agents/ranking"
        }

        // The tiles alone may be wider than the page: they then scroll sideways under their own bar, and
        // the ranking card keeps the page's width.
        Flickable {
            id: tileStrip
            objectName: "perfTileStrip"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredHeight: 104 + tileBar.room
            Layout.minimumHeight: Layout.preferredHeight
            Layout.maximumHeight: Layout.preferredHeight
            clip: true
            contentWidth: tileRow.width
            contentHeight: 104
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width

            ScrollBar.horizontal: ListScrollBar {
                id: tileBar
                objectName: "perfTilesScroll"
            }

            Row {
                id: tileRow
                objectName: "perfTiles"
                height: 104
                spacing: 10

                ModelRepeater {
                    model: [
                        { label: "任务数（近 7 天）", hint: "对话任务口径", value: page.perf_tasks, alert: false },
                        { label: "有用率", hint: "人工反馈统计", value: page.perf_useful_rate, alert: false },
                        { label: "平均延迟", hint: "毫秒", value: page.perf_avg_latency, alert: false },
                        { label: "估算节省工时", hint: "规则估算", value: page.perf_saved_hours, alert: true },
                        { label: "任务模板执行", hint: "岗位任务口径", value: page.perf_task_runs, alert: false },
                        { label: "LLM 成本", hint: "近 7 天", value: page.perf_llm_cost, alert: false }
                    ]
                    delegate: StatTile {
                        required property int index
                        required property var modelData
                        objectName: "perfTile" + (index + 1)
                        label: modelData.label
                        hint: modelData.hint
                        value: modelData.value
                        alert: modelData.alert
                        // Whole pixels: the tile's texts take its width less the margins, and a text a fraction
                        // wider than its cell ends in "…".
                        width: Math.max(Ui.cell_width(implicitWidth), page.tile_width)
                        onImplicitWidthChanged: page.note_tile_min(index, Ui.cell_width(implicitWidth))
                        Component.onCompleted: page.note_tile_min(index, Ui.cell_width(implicitWidth))
                    }
                }
            }
        }

        Card {
            objectName: "rankingCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: "智能体排行"
            heading.objectName: "rankingTitle"

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 24
                    Layout.minimumHeight: 24

                    ActionButton {
                        objectName: "perfRefreshButton"
                        x: parent.width - width
                        width: implicitWidth
                        label: "刷新"
                        action_key: "refresh|" + PageId.Performance
                        button_height: 24
                        height: 24
                        onClicked: page.reload_page(PageId.Performance)
                    }
                }

                EmptyState {
                    objectName: "rankingEmpty"
                    visible: page.ranking_empty
                    Layout.fillWidth: true
                    text: page.perf_empty_text
                }

                ReadOnlyList {
                    objectName: "rankingList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    rows: page.perf_ranking
                    row_height: 40
                    delegate: RankingRow { }
                }

                StatusLine {
                    objectName: "perfStatus"
                    Layout.fillWidth: true
                    text: page.perf_status
                    lines: 2
                    font.pixelSize: Theme.font_caption
                    color: Theme.text_faint
                }
            }
        }
    }
}
