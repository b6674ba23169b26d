/*
 * Holds the window's fixed lists as arrays of string views over literals, so the text is never
 * copied and stays valid for the whole run. A navigation row names its group by position in the
 * group list and its page by an id that page_index_of_entry resolves. The array lengths come from
 * the header's counts, so a new row needs its count raised too: one row too many fails to compile,
 * one too few leaves an empty row at the end.
 */
#include "ent-app/main/app/catalog.h"

namespace vestria {

// The position is the group number: NavEntry::group 0 selects the first name and 4 the last.
// Changing the order here means renumbering the group of the rows below.
const std::array<std::string_view, kNavGroupCount> kNavGroups = {
    "常用", "经营管理", "岗位与派活", "知识与审批", "系统与方案"};

// Rows stand in ascending group order. The id is not a unique key, since several rows open the
// same page: "nav-dashboard" stands in one row of group 0 and three of group 1. An empty
// portal_path marks a row without a web address.
const std::array<NavEntry, kNavEntryCount> kNavEntries = {{
    {"舱", "nav-dashboard", "驾驶舱", "CEO 作战室 · 今日经营", "/enterprise/cockpit/", 0},
    {"岗", "nav-agents", "岗位智能体", "190 岗 · 选岗 → 派活", "/enterprise/", 0},
    {"流", "nav-workflows", "工作流", "审批链 · 待办", "/enterprise/workbench/", 0},
    {"库", "nav-kb", "知识库", "检索 · 引用 · 原文", "/enterprise/knowledge/", 0},
    {"设", "nav-settings", "设置", "外观 · 皮肤 · 关于", "", 0},
    {"板", "nav-dashboard", "经营看板", "工时 · 成本 · 产出", "/enterprise/cockpit/", 1},
    {"产", "nav-dashboard", "今日产能", "派活数 · 产出件数", "/enterprise/agents-live/", 1},
    {"排", "nav-perf", "部门排行", "谁在干活 · 有用率", "/enterprise/cockpit/", 1},
    {"效", "nav-dashboard", "ROI 看板", "省了多少工时", "/enterprise/report/", 1},
    {"账", "nav-decisions", "决策台账", "谁批的 · 为什么", "/enterprise/audit/", 1},
    {"批", "nav-decisions", "待我审批", "点一下就过", "/enterprise/flow/", 1},
    {"架", "nav-members", "组织架构", "部门 · 岗位 · 编制", "/enterprise/biz/", 1},
    {"权", "nav-members", "账号与角色", "管理员 · 经理 · 成员", "", 1},
    {"费", "nav-settings", "订阅与用量", "套餐 · 用量条", "/enterprise/report/", 1},
    {"职", "nav-agents", "190 岗智能体", "选岗 → 选任务 → 派活", "/enterprise/", 2},
    {"模", "nav-agents", "577 模板", "一个岗一套活", "/enterprise/ad-template/", 2},
    {"单", "nav-agents", "派活单", "填表 → 跑 → 拿成品", "/enterprise/workbench/", 2},
    {"物", "nav-agents", "任务产物", "md / json / txt / csv", "/enterprise/files/", 2},
    {"编", "nav-workflows", "工作流编排", "多岗串一条线", "/enterprise/flow/", 2},
    {"审", "nav-workflows", "审批链", "谁审 · 几级 · 卡在哪", "/enterprise/escalation/", 2},
    {"开", "nav-perf", "开工率", "岗位在线情况", "/enterprise/agents-live/", 2},
    {"交", "nav-perf", "交付准时率", "超时的活在哪", "/enterprise/report/", 2},
    {"异", "nav-decisions", "异常与升级", "卡住的任务", "/enterprise/escalation/", 2},
    {"知", "nav-kb", "企业知识库", "文档 · 切片 · 检索", "/enterprise/knowledge/", 3},
    {"搜", "nav-kb", "知识检索", "搜一句话给答案", "/enterprise/knowledge/", 3},
    {"体", "nav-health", "知识体检", "缺什么 · 冲突什么", "/enterprise/qa/", 3},
    {"告", "nav-health", "体检报告", "分数 · 整改建议", "/enterprise/report/", 3},
    {"痕", "nav-workflows", "合规留痕", "AI 生成内容标识", "/enterprise/audit/", 3},
    {"私", "nav-settings", "数据与隐私", "数据不出企业租户", "/enterprise/security/", 3},
    {"复", "nav-decisions", "复盘记录", "做完回头看看", "/enterprise/results.html", 3},
    {"收", "nav-workflows", "回收站", "误删的东西", "/enterprise/files/", 3},
    {"帮", "nav-settings", "帮助与反馈", "遇到问题点这里", "/enterprise/test-guide/", 3},
    {"肤", "nav-settings", "皮肤与外观", "12 套皮肤 · 动态开关", "", 4},
    {"更", "nav-settings", "检查更新", "有新版本自己装", "", 4},
    {"关", "nav-settings", "关于岚序", "版本 · 声明 · 客服", "", 4},
}};

// The first five rows pair a light background with dark text and a white panel; the last five are
// dark, with a panel slightly lighter than the background, as in #121417 under #191C22.
const std::array<PortalThemeInfo, kPortalThemeCount> kPortalThemes = {{
    {"flight-white", "星舰白", "#2563EB", "#F5F7FB", "#0F172A", "#FFFFFF"},
    {"aurora-cyan", "极光青", "#067A72", "#F1FAF8", "#0D2420", "#FFFFFF"},
    {"mist-blue", "晨雾蓝", "#3B6FD4", "#EEF4FB", "#0F2038", "#FFFFFF"},
    {"jade-green", "翡翠绿", "#2E7D32", "#F3F9F2", "#10230F", "#FFFFFF"},
    {"titanium", "钛银灰", "#4A6FA5", "#F3F5F8", "#1A2230", "#FFFFFF"},
    {"graphite", "石墨黑", "#5B9CF6", "#121417", "#E8ECF2", "#191C22"},
    {"quantum-purple", "量子紫", "#A78BFA", "#141021", "#EDE9F5", "#1C1730"},
    {"deep-sea", "深海蓝", "#38BDF8", "#0A1622", "#E6F0F8", "#12202F"},
    {"carbon-black", "碳纤黑", "#C0CAD6", "#0B0B0D", "#E8E8EE", "#151518"},
    {"lava-orange", "熔岩橙", "#D08A5F", "#17110D", "#F5E9E1", "#211813"},
}};

// The description comes first here, not the id as in the themes above. The first five fields share
// one type, so swapped values would still compile. Rows may share an art number, as the two with 3
// do.
const std::array<SkinInfo, kSkinCount> kSkins = {{
    {"4K 龙图 + 两侧竖龙", "dragon-both-obsidian", "龙腾双侧 · 曜石黑", "#D9A85C", "#08080A", 1},
    {"赤焰龙图 + 两侧竖龙", "dragon-flame-obsidian", "焰 · 曜石黑", "#E2673C", "#0A0706", 2},
    {"鎏金龙图 + 两侧竖龙", "dragon-gold-obsidian", "金 · 曜石黑", "#E6B95E", "#0A0906", 3},
    {"赤金国潮龙图", "dragon-gold", "中国龙 · 赤金", "#E0A04A", "#0B0806", 3},
    {"极简墨黑，纯色省电", "solid-obsidian", "曜石黑 · 纯色", "#D9A85C", "#08080A", 0},
    {"深蓝夜空", "solid-deepspace", "深空蓝 · 纯色", "#6F9FD8", "#070A10", 0},
    {"中性石墨", "solid-graphite", "石墨灰 · 纯色", "#B9B6AE", "#101112", 0},
    {"浅色纸感", "solid-ivory", "象牙白 · 纯色", "#8A6F3D", "#EFE9DC", 0},
    {"沉稳酒红", "solid-wine", "酒红 · 纯色", "#D98A6A", "#100809", 0},
    {"深墨绿", "solid-inkgreen", "墨绿 · 纯色", "#8FBF9A", "#070F0B", 0},
    {"暖沙金", "solid-sandgold", "沙金 · 纯色", "#D9B06C", "#100D08", 0},
    {"雾面紫", "solid-mistpurple", "雾紫 · 纯色", "#B79BD6", "#0B0810", 0},
}};

} // namespace vestria
