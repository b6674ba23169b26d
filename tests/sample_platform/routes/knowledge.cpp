// The knowledge base: the document list and a chunk search whose hits cite their documents.
#include "tests/sample_platform/sample_platform.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vestria::sample {
namespace {

// Serves an invented document library: one route lists it with totals, the other ranks a fixed set
// of text chunks against a query. A chunk names its document by position in the vector that
// sample_docs returns, so reordering the first entries there would make hits cite the wrong
// document. The library is rebuilt with the same content for each request, so handlers share no
// mutable state.
struct SampleDoc {
  std::string title, filename;
  long size_bytes;
  int chunk_count;
  std::string created_at;
};

// A few dozen documents: ordinary policies, one very long title, one with characters outside the BMP and one
// whose title looks like markup (it must show literally).
std::vector<SampleDoc> sample_docs() {
  std::vector<SampleDoc> docs = {
      {"差旅报销标准（2026 版）", "travel-expense-2026.pdf", 482133, 12, "2026-02-11T09:30:00Z"},
      {"设备维保规程", "equipment-maintenance.docx", 215040, 8, "2026-02-03T14:05:00Z"},
      {"采购比价与供应商准入管理办法", "purchase-vendor.pdf", 390210, 10, "2026-01-20T10:12:00Z"},
      {"合同审批权限与用印管理制度（适用于集团总部、各事业部及全部境内外子公司的全部合同类型与补充协议）",
       "contract-approval-and-seal-management-policy-group-wide-edition.pdf", 1048576, 21, "2026-01-15T08:00:00Z"},
      {"𠮷野家门店食品安全手册 🍱", "store-food-safety.pdf", 120832, 5, "2026-01-09T16:45:00Z"},
      {"<img src=\"http://127.0.0.1:9/x.png\"> <b>加粗标题</b>", "markup-title.html", 2048, 1,
       "2026-01-02T11:11:00Z"},
  };
  // These 24 topics follow the six documents above, 30 in all. They are appended, so the positions
  // used by the chunks stay put.
  const char *topics[] = {"员工考勤", "信息安全", "客户投诉处理", "仓储盘点", "固定资产", "出差审批",
                          "数据分级", "培训管理", "印章使用", "费用预算", "招聘流程", "离职交接",
                          "网络接入", "会议管理", "车辆使用", "应急预案", "档案保管", "质量巡检",
                          "门店巡店", "发票管理", "值班制度", "办公用品", "外包管理", "保密协议"};
  int n = 0;
  for (const char *topic : topics) {
    ++n;
    char created[32];
    // Dates run backwards to keep the list newest first: n=1 gives 2025-12-27T09:01 and n=24 gives
    // 2025-12-04T09:24. More than 27 topics would push the day below 1.
    std::snprintf(created, sizeof created, "2025-12-%02dT09:%02d:00Z", 28 - n, n);
    // Size and chunk count vary with n: n=1 gives 31713 bytes and 3 chunks, n=5 gives 38565 bytes
    // and 2 chunks.
    docs.push_back({std::string(topic) + "管理规定", "policy-" + std::to_string(n) + ".pdf", 30000L + 1713L * n,
                    2 + n % 5, created});
  }
  return docs;
}

Json doc_json(const SampleDoc &d) {
  return Json{{"title", d.title},           {"filename", d.filename},      {"size_bytes", d.size_bytes},
              {"chunk_count", d.chunk_count}, {"created_at", d.created_at}};
}

struct SampleChunk {
  std::size_t doc;
  int seq;
  const char *snippet;
};

// The first number is the document's position and has to stay below the library's size, because
// the search indexes with it unchecked.
const SampleChunk kChunks[] = {
    {0, 3, "国内出差住宿标准：一线城市每晚不超过 600 元，其他城市不超过 450 元，超标部分需部门负责人审批。"},
    {0, 5, "报销须在出差结束后 15 个工作日内提交，附发票原件与行程单；逾期需说明原因。"},
    {0, 7, "差旅交通：高铁二等座、飞机经济舱为默认标准，特殊情况事前报批。"},
    {1, 2, "设备维保分为日常点检、月度保养与年度大修三级，点检记录保存不少于一年。"},
    {1, 4, "维保外包单位须持有相应资质，进场前签署安全协议。"},
    {2, 1, "单笔采购金额超过 5 万元须至少三家比价，比价记录随审批单归档。"},
    {3, 9, "合同金额 100 万元以上由法务负责人会签，用印前核对合同编号与审批流水。"},
    {4, 2, "门店食品留样 48 小时，留样柜温度每日记录两次。"},
};

// How well a chunk matches: every character of the query found in its document title or snippet counts.
double match_score(const std::string &query, const SampleDoc &doc, const SampleChunk &chunk) {
  // The title is part of the text, so a query that matches a title lifts every chunk of that
  // document.
  const std::string text = doc.title + chunk.snippet;
  std::size_t found = 0, total = 0;
  for (std::size_t i = 0; i < query.size();) {
    const auto lead = static_cast<unsigned char>(query[i]);
    // Takes the UTF-8 length from the lead byte, so a Chinese character is compared whole, not
    // byte by byte. A stray continuation byte counts as length 1, which keeps the loop advancing.
    const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::string ch = query.substr(i, len);
    i += len;
    // Separators, including the ideographic space, count neither as found nor towards the total.
    if (ch == " " || ch == "\t" || ch == "/" || ch == "\xE3\x80\x80") continue;
    ++total;
    if (text.find(ch) != std::string::npos) ++found;
  }
  // An empty or separator-only query scores 0 instead of dividing by zero.
  return total == 0 ? 0.0 : static_cast<double>(found) / static_cast<double>(total);
}

} // namespace

void register_knowledge_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/kb/list", [](const httplib::Request &, httplib::Response &res) {
    const std::vector<SampleDoc> docs = sample_docs();
    Json list = Json::array();
    // Sums the declared chunk counts, 57 for the first six documents and 98 for the rest, 155 in
    // total; it is unrelated to the number of entries in kChunks.
    long chunks = 0;
    for (const SampleDoc &d : docs) {
      list.push_back(doc_json(d));
      chunks += d.chunk_count;
    }
    SamplePlatform::reply(res, 200, Json{{"docs", std::move(list)}, {"count", docs.size()}, {"total_chunks", chunks}});
  });

  p.route("POST", "/api/ent/kb/search", [](const httplib::Request &req, httplib::Response &res) {
    const auto body = SamplePlatform::json_object_body(req);
    // The order matters: the body must exist before it is searched, and get would throw on a value
    // that is not text.
    if (!body || !body->contains("query") || !(*body)["query"].is_string()) {
      SamplePlatform::reply_error(res, 400, "bad_request", "query 必须是文本");
      return;
    }
    const std::string query = (*body)["query"].get<std::string>();
    std::size_t top_k = 8;
    // A negative, fractional or text top_k keeps the default of 8; 0 is accepted and returns no
    // hits.
    if (body->contains("top_k") && (*body)["top_k"].is_number_unsigned()) top_k = (*body)["top_k"].get<std::size_t>();
    const std::vector<SampleDoc> docs = sample_docs();
    std::vector<std::pair<double, const SampleChunk *>> ranked;
    for (const SampleChunk &c : kChunks) {
      const double score = match_score(query, docs[c.doc], c);
      // The cut-off applies to the raw share, and the reported score is scaled afterwards, so
      // results lie between 0.465 and 0.93. For the query "住宿 标准" the first chunk has all four
      // characters and reports 0.93; the second has two, thanks to its title, and just stays in
      // with 0.465.
      if (score >= 0.5) ranked.emplace_back(score * 0.93, &c);
    }
    // Stable, so chunks with equal scores keep their table order and a repeated query gives the
    // same answer.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    Json results = Json::array();
    for (std::size_t i = 0; i < ranked.size() && i < top_k; ++i) {
      const SampleChunk &c = *ranked[i].second;
      results.push_back(Json{{"title", docs[c.doc].title},
                             {"filename", docs[c.doc].filename},
                             {"seq", c.seq},
                             {"score", ranked[i].first},
                             {"snippet", c.snippet}});
    }
    SamplePlatform::reply(res, 200, Json{{"query", query}, {"results", std::move(results)}});
  });
}

} // namespace vestria::sample
