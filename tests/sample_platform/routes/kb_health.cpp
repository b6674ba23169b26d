// Knowledge-health scans of the knowledge base, newest first, with findings of every severity.
#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {

// Answers one GET route with four fixed scan reports, each holding a score, a summary and a list
// of findings. The rows are sent in the order written and nothing sorts them, so a newer scan
// belongs at the top.
void register_kb_health_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/kb/health/scans", [](const httplib::Request &, httplib::Response &res) {
    // Between them the records use info, warning, error and critical, and the last scan has none.
    // It uses Json::array() because a default Json would be sent as null instead of an empty list.
    // Scores mix whole and fractional numbers, such as 92 and 61.25, so a reader has to accept
    // both.
    Json scans = Json::array({
        Json{{"id", "khs-0307"},
             {"title", "制度库全量体检"},
             {"created_at", "2026-03-07T08:00:00Z"},
             {"score", 92},
             {"summary", "64 个切片全部可检索；2 篇制度超过 12 个月未复核"},
             {"records",
              Json::array({Json{{"severity", "info"}, {"text", "切片覆盖率 100%"}},
                           Json{{"severity", "warning"}, {"text", "《设备维保规程》超过 12 个月未复核"}}})}},
        Json{{"id", "khs-0228"},
             {"title", "差旅与报销专题体检"},
             {"created_at", "2026-02-28T19:30:00Z"},
             {"score", 87.5},
             {"summary", "发现 1 处标准冲突：住宿上限与《出差审批管理规定》不一致"},
             {"records", Json::array({Json{{"severity", "error"}, {"text", "住宿上限两处规定不一致"}}})}},
        Json{{"id", "khs-0214"},
             {"title", "合同与用印制度体检"},
             {"created_at", "2026-02-14T10:05:00Z"},
             {"score", 61.25},
             {"summary", "3 篇文档缺少生效日期；1 篇引用已废止条款"},
             {"records",
              Json::array({Json{{"severity", "critical"}, {"text", "引用已废止的 2019 版用印办法"}},
                           Json{{"severity", "warning"}, {"text", "3 篇文档缺少生效日期"}}})}},
        Json{{"id", "khs-0131"},
             {"title", "首次接入基线体检"},
             {"created_at", "2026-01-31T09:00:00Z"},
             {"score", 100},
             {"summary", "基线建立：14 篇制度文档入库"},
             {"records", Json::array()}},
    });
    // Must precede the move of scans.
    const auto count = scans.size();
    SamplePlatform::reply(res, 200, Json{{"scans", std::move(scans)}, {"count", count}});
  });
}

} // namespace vestria::sample
