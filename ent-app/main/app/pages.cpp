#include "ent-app/main/app/pages.h"

#include <QByteArray>
#include <QMetaProperty>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

std::array<Page, kPageCount> &page_table() {
  static std::array<Page, kPageCount> table{{
      // A cockpit refresh raises the window's busy flag; in the demo view its watermark line stays through a
      // load, since those rows never come from the platform.
      {PageId::Cockpit, "nav-dashboard", "经营驾驶舱", {},
       {"cockpit_source", "kpi_agents", "kpi_agents_note", "kpi_cost", "kpi_cost_note", "kpi_hours",
        "kpi_hours_note", "kpi_output", "kpi_output_note", "kpi_pending", "kpi_pending_note", "runs_running",
        "runs_waiting", "runs_done", "runs_failed", "recent_runs", "duty_agents", "cockpit_notice", "cockpit_failure"},
       "cockpit_source", "正在读取企业端接口…", "cockpit_failure", "page_loading", "demo_view"},
      // The task form and the result page are subpages of the agents page.
      {PageId::Agents, "nav-agents", "岗位智能体", {},
       {"agents_subpage", "agents", "agent_tasks_title", "agent_tasks_note", "task_templates", "template_title",
        "template_heading", "template_detail", "template_hint", "form_fields", "form_value_0", "form_value_1",
        "form_value_2", "form_value_3", "form_value_4", "run_status", "task_running", "agents_list_error",
        "agents_status", "result_title", "result_meta", "result_badge", "result_badge_colour", "result_lines", "result_status",
        "result_more_expanded", "result_awaiting_approval"},
       "agents_status", "正在读取 /api/ent/agents …"},
      {PageId::Workflows, "nav-workflows", "工作流", {},
       {"workflow_rows", "workflow_status", "pending_approvals", "approval_status", "approval_passed",
        "approval_failed", "approvals_failure", "run_query_id", "run_query_lines", "run_query_status"},
       "workflow_status", "正在读取 /api/ent/workflows …", "approvals_failure"},
      {PageId::Knowledge, "nav-kb", "知识库", {}, {"kb_docs", "kb_hits", "kb_status", "kb_query"}, "kb_status",
       "正在读取 /api/ent/kb/list …"},
      {PageId::Health, "nav-health", "知识体检", {}, {"kb_health_scans", "kb_health_status", "kb_health_failure"},
       "kb_health_status", "正在读取 /api/ent/kb/health/scans …", "kb_health_failure"},
      {PageId::Performance, "nav-perf", "AI 员工绩效", {},
       {"perf_tasks", "perf_task_runs", "perf_saved_hours", "perf_llm_cost", "perf_avg_latency",
        "perf_useful_rate", "perf_status", "perf_ranking", "perf_ranking_error", "perf_failure"},
       "perf_status", "正在读取 /api/ent/agents/performance …", "perf_failure"},
      {PageId::Decisions, "nav-decisions", "决策账本", {},
       {"decision_entries", "decision_pending_approvals", "decisions_status", "decisions_total",
        "decisions_pending", "decisions_reviewed", "decisions_overdue", "decisions_failure"},
       "decisions_status", "正在读取 /api/ent/decisions …", "decisions_failure"},
      {PageId::Solutions, "", "行业方案", {},  // no entry: reached only by setting page_index directly
       {"solution_entries", "solution_categories", "solutions_status", "solutions_total_text"},
       "solutions_status", "正在读取 /api/ent/solutions/ …"},
      {PageId::Members, "nav-members", "成员权限", {}, {"member_entries", "org_stats", "members_status"},
       "members_status",
       "正在读取 /api/ent/members …"},
      {PageId::Settings, "nav-settings", "设置", {},
       {"settings_items", "llm_usage_text", "compliance_text", "service_text"}},
  }};
  return table;
}

bool is_settings_index(int page_index) {
  // Compared as unsigned: negative indices are settings too.
  return static_cast<unsigned>(page_index) >= static_cast<unsigned>(PageId::Settings);
}

int loader_slot_for(int page_index) { return is_settings_index(page_index) ? PageId::Settings : page_index; }

const Page &page_for(int page_index) { return page_table()[static_cast<size_t>(loader_slot_for(page_index))]; }

void reset_page_views(App &app) {
  for (int slot = 0; slot < kPageCount; ++slot) app.set_page_answer_shown(slot, false);
  const QMetaObject *meta = app.metaObject();
  for (const Page &p : page_table()) {
    for (const std::string_view name : p.tenant_properties) {
      const QByteArray key(name.data(), static_cast<qsizetype>(name.size()));
      const QMetaProperty property = meta->property(meta->indexOfProperty(key.constData()));
      // Every name is checked against the meta-object by the page table's test.
      if (property.isResettable()) property.reset(&app);
    }
  }
  // What waited for a page of the ended session waits no longer.
  page_shown(-1);
}

int page_index_of_entry(std::string_view entry_id) {
  if (entry_id.empty()) return -1;
  for (const Page &p : page_table()) {
    if (p.entry_id == entry_id) return p.index;
  }
  return -1;
}

} // namespace vestria
