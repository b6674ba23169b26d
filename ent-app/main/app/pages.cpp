#include "ent-app/main/app/pages.h"

namespace vestria {

std::array<Page, kPageCount> &page_table() {
  static std::array<Page, kPageCount> table{{
      {0, "nav-dashboard", "经营驾驶舱", {}},
      {1, "nav-agents", "岗位智能体", {}},
      {2, "nav-workflows", "工作流", {}},
      {3, "nav-kb", "知识库", {}},
      {4, "nav-health", "知识体检", {}},
      {5, "nav-perf", "AI 员工绩效", {}},
      {6, "nav-decisions", "决策账本", {}},
      {7, "", "行业方案", {}},  // no entry: reached only by setting page_index directly
      {8, "nav-members", "成员权限", {}},
      {9, "nav-settings", "设置", {}},
  }};
  return table;
}

int loader_slot_for(int page_index) {
  // Compared as unsigned: negative indices take the settings row too.
  return static_cast<unsigned>(page_index) < static_cast<unsigned>(kSettingsPage) ? page_index : kSettingsPage;
}

const Page &page_for(int page_index) { return page_table()[static_cast<size_t>(loader_slot_for(page_index))]; }

int page_index_of_entry(std::string_view entry_id) {
  if (entry_id.empty()) return -1;
  for (const Page &p : page_table()) {
    if (p.entry_id == entry_id) return p.index;
  }
  return -1;
}

} // namespace vestria
