// The demo view of the cockpit: four sample rows, one per run status, clearly marked as samples.
#pragma once

#include <string>
#include <vector>

namespace vestria {

class App;
struct TaskRunRow;

inline constexpr const char *kDemoNotice = "演示视图：以下为示例数据（示例水印），放大关键数字，隐藏调试信息";

// The four sample rows; row 1 carries the first duty agent's name and code.
std::vector<TaskRunRow> demo_rows(const std::string &first_agent_name, const std::string &first_agent_code);

// Switches the demo view on or off (UI thread).
void fill_demo_view(App &app);

void install_demo_view_callbacks(App &app);

} // namespace vestria
