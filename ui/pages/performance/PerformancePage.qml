import QtQuick
import Vestria

// Agent performance page (placeholder until the performance page lands).
Item {
    id: page
    property string perf_tasks: "—"
    property string perf_useful_rate: "—"
    property string perf_avg_latency: "—"
    property string perf_saved_hours: "—"
    property string perf_task_runs: "—"
    property string perf_llm_cost: "—"
    property string perf_status: ""
    property var perf_ranking: []

    signal reload_page(int page)

    EmptyState {
        width: page.width
    }
}
