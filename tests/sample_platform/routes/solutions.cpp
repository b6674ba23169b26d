// The industry-solution catalogue and its categories. The catalogue states its total; an answer without it
// comes from a fault body.
#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {
namespace {

// Serves a fixed list of solutions and the categories used to filter it. Both handlers read the
// same constant tables, and the category counts are computed from the solutions on each request,
// so a new solution row is counted without further edits. The link between the tables is the
// category key, which must be spelled alike in both.
struct Industry {
  const char *id, *category, *category_label, *name, *summary;
};

constexpr Industry kIndustries[] = {
    {"retail-store", "retail", "零售连锁", "门店经营日报", "汇总各门店销售、客流与库存，自动生成店长晨会要点"},
    {"retail-member", "retail", "零售连锁", "会员复购助手", "按购买周期提醒导购回访，生成个性化话术"},
    {"retail-price", "retail", "零售连锁", "竞品价格巡检", "比对主要渠道的竞品价格变化并标出需要跟价的商品"},
    {"mfg-quality", "manufacturing", "制造业", "质检异常归因", "从质检记录与工艺参数中找出不良率上升的可能原因"},
    {"mfg-purchase", "manufacturing", "制造业", "采购比价与合同审阅", "多供应商报价比对，合同关键条款抽取与风险提示"},
    {"mfg-shift", "manufacturing", "制造业", "班组交接纪要", "把交接班口述整理成结构化纪要，遗留问题自动派单"},
    {"fin-expense", "finance", "金融与财务", "报销单据核对", "票据真伪、标准与预算三重核对，异常单据转人工复核"},
    {"fin-credit", "finance", "金融与财务", "授信材料初审",
     "整理企业授信材料清单，标出缺失项与需要补充说明的财务指标，并给出初审意见草稿供客户经理修改"},
    {"edu-course", "education", "教育培训", "课程咨询接待", "回答课程、排期与价格问题，意向学员自动进入跟进名单"},
    {"med-followup", "healthcare", "医疗健康", "术后随访提醒", "按随访计划提醒患者复诊，汇总异常反馈给责任医生"},
    {"gov-hotline", "government", "", "热线工单分派", "识别市民诉求类别并分派到责任部门，超时自动催办"},
    {"log-dispatch", "logistics", "物流运输", "运单异常跟踪", "识别延误与破损运单，生成客户通知与理赔材料"},
};

struct Category {
  const char *key, *label;
};
// The first row has an empty key and stands for all solutions. A category used by a solution but
// missing here would count only in that row.
constexpr Category kCategories[] = {
    {"", "全部"},          {"retail", "零售连锁"},   {"manufacturing", "制造业"}, {"finance", "金融与财务"},
    {"education", "教育培训"}, {"healthcare", "医疗健康"}, {"government", "政务服务"}, {"logistics", "物流运输"},
};

} // namespace

void register_solutions_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/solutions/", [](const httplib::Request &, httplib::Response &res) {
    Json industries = Json::array();
    for (const Industry &i : kIndustries) {
      Json row{{"id", i.id}, {"category", i.category}, {"name", i.name}, {"summary", i.summary}};
      // A row with an empty label, as "gov-hotline" has, is sent without the category_label field,
      // so a client must cope with its absence.
      if (i.category_label[0] != '\0') row["category_label"] = i.category_label;
      industries.push_back(std::move(row));
    }
    // Taken before the move below: the initialiser list is evaluated left to right, so asking for
    // the size there would find an emptied array.
    const auto total = industries.size();
    SamplePlatform::reply(res, 200, Json{{"industries", std::move(industries)}, {"total", total}});
  });

  p.route("GET", "/api/ent/solutions/categories", [](const httplib::Request &, httplib::Response &res) {
    Json categories = Json::array();
    for (const Category &c : kCategories) {
      long long count = 0;
      for (const Industry &i : kIndustries) {
        // The string_view makes this a comparison of text, not of pointers. The empty key matches
        // every row and gives 12, "retail" gives 3 and "finance" gives 2.
        if (c.key[0] == '\0' || std::string_view(i.category) == c.key) ++count;
      }
      categories.push_back(Json{{"key", c.key}, {"label", c.label}, {"count", count}});
    }
    SamplePlatform::reply(res, 200, Json{{"categories", std::move(categories)}});
  });
}

} // namespace vestria::sample
