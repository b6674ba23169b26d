/*
 * Describes each page as a row of data: the window properties that belong to the tenant, those an
 * answer fills, and the rows, state and texts of its parts. page_load.cpp reads these rows to show
 * loading, answers and failures, so what a page shows is changed here and not in code of its own.
 * The lookups turn a page index or a navigation id into a row, with an index out of range falling
 * to Settings. At a session's end reset_page_views walks the same table to clear the tenant's
 * values, then releases whatever still waits for a page.
 */
#include "ent-app/main/app/pages.h"

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. It is returned without const: a write through the reference changes what later
// lookups see. Rows are fetched by position, since row_of and page_for use the slot as array
// index, so each row must stand at the place its PageId value gives. The index field is what
// page_index_of_entry returns; a row moved out of place would load under one number and show
// another page's texts.
std::array<Page, kPageCount> &page_table() {
  // The names are strings resolved at run time, so the compiler does not notice a misspelt one.
  // tenant_properties is the widest list: it repeats the status line, the answer properties and
  // the properties of the parts, because the session reset works from it alone. answer_properties
  // holds what a failed load drops besides the parts. In the cockpit, kpi_cost is in both lists
  // and goes with a failed load, while cockpit_notice is in the first alone and lasts until the
  // session ends. The four run counters are figures of recent_runs, so they stay with its rows
  // while demo_view is true.
  static std::array<Page, kPageCount> table{{
      // A cockpit refresh raises the window's busy flag; in the demo view its watermark line stays through a
      // load, since those rows never come from the platform.
      {.index = PageId::Cockpit, .entry_id = "nav-dashboard", .title = "经营驾驶舱",
       .tenant_properties = {"cockpit_source", "kpi_agents", "kpi_agents_note", "kpi_cost", "kpi_cost_note",
                             "kpi_hours", "kpi_hours_note", "kpi_output", "kpi_output_note", "kpi_pending",
                             "kpi_pending_note", "runs_running", "runs_waiting", "runs_done", "runs_failed",
                             "recent_runs", "duty_agents", "cockpit_notice", "cockpit_empty_text", "runs_state",
                             "duty_state", "duty_text"},
       .status_property = "cockpit_source", .loading_text = "正在读取企业端接口…",
       .busy_property = "page_loading", .status_kept_while = "demo_view",
       .failure_note = "（未展示任何虚构数据）",
       .parts = {{.rows_property = "duty_agents", .state_property = "duty_state", .text_property = "duty_text",
                  .empty_text = "企业端暂无岗位智能体（可在网页端「岗位智能体」添加）"},
                 {.rows_property = "recent_runs", .state_property = "runs_state",
                  .text_property = "cockpit_empty_text", .empty_text = "暂无任务执行记录（可去「岗位智能体」跑一个任务）",
                  .figures = {"runs_running", "runs_waiting", "runs_done", "runs_failed"},
                  .kept_while = "demo_view"}},
       .answer_properties = {"kpi_agents", "kpi_agents_note", "kpi_cost", "kpi_cost_note", "kpi_hours",
                             "kpi_hours_note", "kpi_output", "kpi_output_note", "kpi_pending", "kpi_pending_note"}},
      // The task form and the result page are subpages of the agents page.
      {.index = PageId::Agents, .entry_id = "nav-agents", .title = "岗位智能体",
       .tenant_properties = {"agents_subpage", "agents", "agent_tasks_title", "agent_tasks_note", "task_templates",
                             "template_title", "template_heading", "template_detail", "template_hint",
                             "form_fields", "form_value_0", "form_value_1", "form_value_2", "form_value_3",
                             "form_value_4", "run_status", "task_running", "agents_list_error", "agents_status",
                             "agents_state", "agents_text", "result_title", "result_meta", "result_badge",
                             "result_badge_colour", "result_lines", "result_status", "result_more_expanded",
                             "result_awaiting_approval"},
       .status_property = "agents_status", .loading_text = "正在读取 /api/ent/agents …",
       .failure_copies = {"agents_list_error", "run_status"},
       .parts = {{.rows_property = "agents", .state_property = "agents_state", .text_property = "agents_text",
                  .empty_text = "企业端暂无岗位智能体（/api/ent/agents 返回 0 个）"}}},
      {.index = PageId::Workflows, .entry_id = "nav-workflows", .title = "工作流",
       .tenant_properties = {"workflow_rows", "workflow_status", "pending_approvals", "approval_status",
                             "approval_passed", "approval_failed", "approvals_empty_text", "run_query_id",
                             "run_query_lines", "run_query_status", "workflow_rows_state", "workflow_rows_text",
                             "approvals_state"},
       .status_property = "workflow_status", .loading_text = "正在读取 /api/ent/workflows …",
       .parts = {{.rows_property = "workflow_rows", .state_property = "workflow_rows_state",
                  .text_property = "workflow_rows_text", .empty_text = "企业端暂无工作流（可在网页端「工作流」创建）"},
                 {.rows_property = "pending_approvals", .state_property = "approvals_state",
                  .text_property = "approvals_empty_text",
                  .empty_text = "当前没有待审批任务（在「岗位智能体」结果页点「发起工作流审批」后出现）"}}},
      {.index = PageId::Knowledge, .entry_id = "nav-kb", .title = "知识库",
       .tenant_properties = {"kb_docs", "kb_hits", "kb_status", "kb_query", "kb_docs_state", "kb_docs_text",
                             "kb_hits_state", "kb_hits_text", "kb_searching"},
       .status_property = "kb_status", .loading_text = "正在读取 /api/ent/kb/list …",
       .parts = {{.rows_property = "kb_docs", .state_property = "kb_docs_state", .text_property = "kb_docs_text",
                  .empty_text = "知识库暂无文档（可在网页端「知识库」上传）"},
                 // Only a load with a query asks for hits.
                 {.rows_property = "kb_hits", .state_property = "kb_hits_state", .text_property = "kb_hits_text",
                  .empty_text = "未检索到相关内容（可换个关键词再搜索）", .asked_while = "kb_searching"}}},
      {.index = PageId::Health, .entry_id = "nav-health", .title = "知识体检",
       .tenant_properties = {"kb_health_scans", "kb_health_status", "kb_health_empty_text", "kb_health_state"},
       .status_property = "kb_health_status", .loading_text = "正在读取 /api/ent/kb/health/scans …",
       .parts = {{.rows_property = "kb_health_scans", .state_property = "kb_health_state",
                  .text_property = "kb_health_empty_text",
                  .empty_text = "还没有体检记录。桌面包面只读：在网页端 /enterprise/kb-health/ 发起一次体检后这里会显示结果。"}}},
      {.index = PageId::Performance, .entry_id = "nav-perf", .title = "AI 员工绩效",
       .tenant_properties = {"perf_tasks", "perf_task_runs", "perf_saved_hours", "perf_llm_cost",
                             "perf_avg_latency", "perf_useful_rate", "perf_status", "perf_ranking",
                             "perf_ranking_error", "perf_empty_text", "perf_ranking_state"},
       .status_property = "perf_status", .loading_text = "正在读取 /api/ent/agents/performance …",
       .parts = {{.rows_property = "perf_ranking", .state_property = "perf_ranking_state",
                  .text_property = "perf_empty_text",
                  .empty_text = "暂无绩效样本：先跑几个岗位任务并给出人工反馈，排行会自动出现（不造假数据）。"}},
       .answer_properties = {"perf_tasks", "perf_task_runs", "perf_saved_hours", "perf_llm_cost",
                             "perf_avg_latency", "perf_useful_rate", "perf_ranking_error"}},
      {.index = PageId::Decisions, .entry_id = "nav-decisions", .title = "决策账本",
       .tenant_properties = {"decision_entries", "decision_pending_approvals", "decisions_status",
                             "decisions_total", "decisions_pending", "decisions_reviewed", "decisions_overdue",
                             "decisions_empty_text", "decisions_state",
                             "decision_approvals_state", "decision_approvals_text"},
       .status_property = "decisions_status", .loading_text = "正在读取 /api/ent/decisions …",
       .parts = {{.rows_property = "decision_entries", .state_property = "decisions_state",
                  .text_property = "decisions_empty_text",
                  .empty_text = "还没有决策记录：可在结果页「发起工作流审批 → 审批通过」后在网页端转决策；本版如实展示空态。"},
                 {.rows_property = "decision_pending_approvals", .state_property = "decision_approvals_state",
                  .text_property = "decision_approvals_text", .empty_text = "当前没有待审批事项"}},
       .answer_properties = {"decisions_total", "decisions_pending", "decisions_reviewed", "decisions_overdue"}},
      // No entry: reached only by setting page_index directly.
      {.index = PageId::Solutions, .entry_id = "", .title = "行业方案",
       .tenant_properties = {"solution_entries", "solution_categories", "solutions_status", "solutions_total_text",
                             "solutions_state", "solutions_text", "solution_categories_state",
                             "solution_categories_text"},
       .status_property = "solutions_status", .loading_text = "正在读取 /api/ent/solutions/ …",
       .parts = {{.rows_property = "solution_entries", .state_property = "solutions_state",
                  .text_property = "solutions_text", .empty_text = "暂无行业方案",
                  .figures = {"solutions_total_text"}},
                 {.rows_property = "solution_categories", .state_property = "solution_categories_state",
                  .text_property = "solution_categories_text", .empty_text = "企业端暂无方案分类"}}},
      {.index = PageId::Members, .entry_id = "nav-members", .title = "成员权限",
       .tenant_properties = {"member_entries", "org_stats", "members_status", "members_state", "members_text",
                             "org_stats_state", "org_stats_text"},
       .status_property = "members_status", .loading_text = "正在读取 /api/ent/members …",
       .parts = {{.rows_property = "member_entries", .state_property = "members_state",
                  .text_property = "members_text", .empty_text = "企业端暂无成员（可在网页端「成员权限」邀请）"},
                 {.rows_property = "org_stats", .state_property = "org_stats_state", .text_property = "org_stats_text",
                  .empty_text = "企业端暂无组织概况"}}},
      {.index = PageId::Settings, .entry_id = "nav-settings", .title = "设置",
       .tenant_properties = {"settings_items", "llm_usage_text", "compliance_text", "service_text"},
       .status_property = "service_text", .loading_text = "正在读取 /api/ent/health …"},
  }};
  return table;
}

// Holds for Settings itself and for any index outside 0 to kPageCount - 1, so both -1 and
// kPageCount count as settings.
bool is_settings_index(int page_index) {
  return page_index == PageId::Settings || page_index < 0 || page_index >= kPageCount;
}

// The result can index the page table without a further check, as -1 becomes Settings and Agents
// stays Agents. Mapping a slot again changes nothing, which lets begin_page_load pass its mapped
// slot on to functions that map it once more.
int loader_slot_for(int page_index) { return is_settings_index(page_index) ? PageId::Settings : page_index; }

// Finds a row for any number: page_for(-1) is the Settings row, so a caller cannot tell an unknown
// page from Settings by the result.
const Page &page_for(int page_index) { return page_table()[static_cast<size_t>(loader_slot_for(page_index))]; }

// Puts each page back to how it looks before the session's first answer. The steps depend on their
// order: flags down, values reset, loading texts shown, waiters run last so that they find the
// pages already cleared.
void reset_page_views(App &app) {
  // The flags go down first because show_page_unanswered skips a slot whose answer is marked as
  // shown, which would leave that page without its loading text.
  for (int slot = 0; slot < kPageCount; ++slot) app.set_page_answer_shown(slot, false);
  // Every name is checked against the meta-object by the page table's test.
  for (const Page &p : page_table()) {
    // Comes before the loading texts, since the parts' state and text properties are in this list
    // too and a later reset would wipe what was just shown.
    for (const std::string_view name : p.tenant_properties) app.reset_property(name);
  }
  // This writes the parts and not the status lines, which keep the initial values from the reset
  // until a load of their page begins.
  for (int slot = 0; slot < kPageCount; ++slot) show_page_unanswered(app, slot);
  // What waited for a page of the ended session waits no longer.
  page_shown(kEverySlot);
}

// Gives the page that a navigation entry opens, for example PageId::Knowledge for "nav-kb", or -1
// when no row has that id. Since loader_slot_for takes -1 for Settings, a caller that must tell
// the two apart has to test for -1 before using the result as a page index.
int page_index_of_entry(std::string_view entry_id) {
  // Without this test an empty id would match the Solutions row, whose entry_id is empty because
  // no navigation entry leads to it.
  if (entry_id.empty()) return -1;
  for (const Page &p : page_table()) {
    // The first match wins, so two rows sharing a non-empty entry_id would leave the second out of
    // reach.
    if (p.entry_id == entry_id) return p.index;
  }
  return -1;
}

} // namespace vestria
