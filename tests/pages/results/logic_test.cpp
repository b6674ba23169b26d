// Tables of the pure parts: approval keys, answers, action requests, export contents, names and origins.
#include <gtest/gtest.h>

#include <QVariantMap>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "common/url_path.h"
#include "ent-app/api/api_client.h"
#include "ent-app/main/pages/results/actions.h"
#include "ent-app/main/pages/results/export.h"
#include "platform/file_io.h"

namespace vestria {
namespace {

using nlohmann::json;

// A key is task, run and workflow run joined by bars. Exactly two bars are needed, but each part
// may be empty, so "||" is accepted with three empty ids while an empty string is refused.
TEST(ApprovalKey, OnlyExactlyThreePartsAreAccepted) {
  struct Case {
    const char *key;
    bool accepted;
    const char *task, *run, *flow;
  };
  const Case cases[] = {
      {"t1|r1|w1", true, "t1", "r1", "w1"},
      {"t1||w1", true, "t1", "", "w1"},
      {"||", true, "", "", ""},
      {"任务|运行|流程", true, "任务", "运行", "流程"},
      {"t1|r1|w1|x", false, "", "", ""},  // a bar inside an id would shift the ids
      {"t1|r1", false, "", "", ""},
      {"t1", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const auto &c : cases) {
    const auto key = parse_approval_key(c.key);
    ASSERT_EQ(key.has_value(), c.accepted) << c.key;
    // A refused key has no value to dereference.
    if (!key) continue;
    EXPECT_EQ(key->task_id, c.task) << c.key;
    EXPECT_EQ(key->run_id, c.run) << c.key;
    EXPECT_EQ(key->workflow_run_id, c.flow) << c.key;
  }
}

TEST(ActionAnswer, WaitingTasksOkAndHint) {
  const json tasks = json::parse(R"([
    {"task_id": "a", "status": "waiting_approval"},
    {"task_id": "b", "status": "Pending"},
    {"task_id": "", "id": "c", "status": "waiting"},
    {"id": 7, "status": "pending"},
    {"task_id": "d", "status": ""},
    "pending",
    {"task_id": "e"},
    {"task_id": "f", "status": "done"}
  ])");
  // Waiting means exactly "waiting_approval", "waiting" or "pending", so "Pending" is left out.
  // For "c" the empty task_id gives way to id. The task with the numeric id 7 still counts, but
  // its id is read as an empty string. Entries that are not objects, or lack a status, are
  // skipped.
  EXPECT_EQ(find_pending_approval(tasks), (std::vector<std::string>{"a", "c", ""}));
  // An object in place of the array yields no tasks and no exception.
  EXPECT_TRUE(find_pending_approval(json::object()).empty());

  struct Case {
    const char *answer;
    bool ok;
    const char *hint;
    std::size_t waiting;
    const char *flow;
  };
  // Only a literal false makes ok false; a missing value, null or the string "false" leaves it
  // true. The hint holds its default text even when ok is true, and only a string replaces it, an
  // empty one included. Waiting tasks are counted only where workflow_run is an object and its
  // tasks an array.
  const Case cases[] = {
      {R"({})", true, "企业端返回 ok=false", 0, ""},
      {R"({"ok": false})", false, "企业端返回 ok=false", 0, ""},
      {R"({"ok": false, "hint": ""})", false, "", 0, ""},
      {R"({"ok": false, "hint": "额度已用完"})", false, "额度已用完", 0, ""},
      {R"({"ok": "false"})", true, "企业端返回 ok=false", 0, ""},
      {R"({"ok": null, "hint": 3})", true, "企业端返回 ok=false", 0, ""},
      {R"([1, 2])", true, "企业端返回 ok=false", 0, ""},
      {R"({"workflow_run_id": "w9", "workflow_run": {"tasks": [{"task_id": "x", "status": "pending"},
          {"task_id": "y", "status": "waiting_approval"}]}})", true, "企业端返回 ok=false", 2, "w9"},
      {R"({"workflow_run": {"tasks": {"task_id": "x", "status": "pending"}}})", true, "企业端返回 ok=false", 0, ""},
      {R"({"workflow_run": [{"task_id": "x", "status": "pending"}]})", true, "企业端返回 ok=false", 0, ""},
  };
  for (const auto &c : cases) {
    const ActionAnswer a = read_action_answer(json::parse(c.answer));
    EXPECT_EQ(a.ok, c.ok) << c.answer;
    EXPECT_EQ(a.hint, c.hint) << c.answer;
    EXPECT_EQ(a.waiting_tasks.size(), c.waiting) << c.answer;
    EXPECT_EQ(a.workflow_run_id, c.flow) << c.answer;
  }
}

TEST(ActionPlan, RequestsAndRefusals) {
  struct Case {
    // The order matches the arguments of plan_result_action. For an approval, approval_run wins
    // over run: with c1 and r1 the path names r1, and with r1 empty it falls back to c1. The other
    // actions ignore approval_run, so save_kb without a run is refused even though r1 is given.
    const char *action, *run, *task, *approval_run;
    const char *path;  // empty: refused
    const char *refusal;
  };
  const Case cases[] = {
      {"save_kb", "c1", "", "", "/api/ent/task-runs/c1/save-kb", ""},
      {"todo", "c1", "", "", "/api/ent/task-runs/c1/todo", ""},
      {"start_wf", "c1", "", "", "/api/ent/task-runs/c1/start-workflow", ""},
      {"approve", "c1", "t1", "", "/api/ent/task-runs/c1/workflow-approve", ""},
      {"approve", "c1", "t1", "r1", "/api/ent/task-runs/r1/workflow-approve", ""},
      {"approve", "", "t1", "r1", "/api/ent/task-runs/r1/workflow-approve", ""},
      {"approve", "", "t1", "", "", "请先执行一个岗位任务"},
      {"approve", "c1", "", "r1", "", "当前没有待审批工作流任务（先发起工作流审批）"},
      {"save_kb", "", "t1", "r1", "", "请先执行一个岗位任务"},
      {"Approve:t|r|w", "c1", "", "", "", "未知操作：Approve:t|r|w"},
      {"", "c1", "", "", "", "未知操作："},
      // Ids travel as one path segment each.
      {"todo", "a/b?c", "", "", "/api/ent/task-runs/a%2Fb%3Fc/todo", ""},
      {"approve", "c1", "t1", "..", "/api/ent/task-runs/%2E%2E/workflow-approve", ""},
  };
  for (const auto &c : cases) {
    const ActionPlan plan = plan_result_action(c.action, c.run, c.task, c.approval_run);
    // An empty path marks a refusal. There is no job to inspect then, only the message for the
    // user.
    if (*c.path == '\0') {
      EXPECT_FALSE(plan.job) << c.action;
      EXPECT_EQ(plan.refusal, c.refusal) << c.action;
      continue;
    }
    ASSERT_TRUE(plan.job) << c.action << " " << plan.refusal;
    EXPECT_EQ(plan.job->path, c.path);
    EXPECT_EQ(plan.job->is_approve, std::string(c.action) == "approve");
  }
  const ActionPlan approve = plan_result_action("approve", "c1", "t1", "");
  // The exact text can be compared because nlohmann::json sorts object keys, which puts comment
  // before task_id whatever order they were added in.
  EXPECT_EQ(approve.job->body.dump(), R"({"comment":"桌面端审批通过（0.7.3）","task_id":"t1"})");
  EXPECT_EQ(plan_result_action("save_kb", "c1", "", "").job->body.dump(), "{}");
}

// Segments of one or two dots are encoded because URL resolution would otherwise remove them and
// change the path; three dots have no such meaning and stay. Text outside ASCII is encoded byte by
// byte from its UTF-8 form, so one Chinese character becomes three escapes.
TEST(PathSegment, EncodesEverythingButUnreserved) {
  EXPECT_EQ(path_segment("run-1_a.b~"), "run-1_a.b~");
  EXPECT_EQ(path_segment("."), "%2E");
  EXPECT_EQ(path_segment(".."), "%2E%2E");
  EXPECT_EQ(path_segment("..."), "...");
  EXPECT_EQ(path_segment("a b/c#d%"), "a%20b%2Fc%23d%25");
  EXPECT_EQ(path_segment("运"), "%E8%BF%90");
}

// Scheme and host compare without regard to case, and a missing port takes the scheme's default,
// 80 or 443. A comparison by text prefix would wrongly accept a longer host name that begins the
// same, or one where the expected name is merely user info before the "@". A relative or empty
// address has no origin and never matches.
TEST(SameOrigin, SchemeHostAndPortMustAgree) {
  struct Case {
    const char *a, *b;
    bool same;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/files/a.md", true},
      {"HTTP://Example.COM/", "http://example.com:80/x", true},
      {"https://example.com", "https://example.com:443/x", true},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8081/a", false},
      {"http://example.com", "https://example.com/a", false},
      {"http://example.com", "http://example.com.evil.test/a", false},
      {"http://example.com", "http://example.com@evil.test/a", false},
      {"http://example.com", "ftp://example.com/a", false},
      {"http://example.com", "/relative/a", false},
      {"http://example.com", "", false},
  };
  for (const auto &c : cases) EXPECT_EQ(same_origin(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

// The stamp is the number of whole days since the epoch, then hours, minutes and seconds of the
// rest. Negative times are clamped to 0.
TEST(ExportStamp, DaysAndClockOfUtc) {
  EXPECT_EQ(export_stamp(0), "d0-000000");
  EXPECT_EQ(export_stamp(-5), "d0-000000");
  EXPECT_EQ(export_stamp(86400 + 5), "d1-000005");
  EXPECT_EQ(export_stamp(86399), "d0-235959");
  // 20519 days are 1772841600 seconds; the remaining 34865 are 9 h, 41 min and 5 s.
  EXPECT_EQ(export_stamp(1772876465), "d20519-094105");  // 2026-03-07 09:41:05 UTC
}

TEST(ExportContent, EachFormatByteForByte) {
  // Picked to strain the formats: text that looks like a Markdown heading, quotes with a comma, an
  // empty line and a tab. The empty line must survive in each format so that the numbering stays
  // right.
  const std::vector<std::string> lines = {"## 结论", "say \"hi\", ok", "", "tab\there"};
  struct Case {
    const char *format;
    std::string bytes;
  };
  // Format names are case-sensitive and an unknown one falls back to Markdown, which is why "Md"
  // gives the same bytes as "md". Plain text carries neither title nor meta and ends without a
  // newline. CSV quotes each content field, doubles inner quotes and numbers from 1. JSON has its
  // keys sorted and no final newline.
  const Case cases[] = {
      {"md", "# 标题\n\n- 生成信息：元信息\n- 导出时间：d1-000005\n\n- ## 结论\n- say \"hi\", ok\n- \n- tab\there\n"},
      {"Md", "# 标题\n\n- 生成信息：元信息\n- 导出时间：d1-000005\n\n- ## 结论\n- say \"hi\", ok\n- \n- tab\there\n"},
      {"txt", "## 结论\nsay \"hi\", ok\n\ntab\there"},
      {"csv", "序号,内容\n1,\"## 结论\"\n2,\"say \"\"hi\"\", ok\"\n3,\"\"\n4,\"tab\there\"\n"},
      {"json",
       "{\n  \"exported_at\": \"d1-000005\",\n  \"lines\": [\n    \"## 结论\",\n    \"say \\\"hi\\\", ok\",\n    \"\",\n"
       "    \"tab\\there\"\n  ],\n  \"meta\": \"元信息\",\n  \"title\": \"标题\"\n}"},
  };
  for (const auto &c : cases) EXPECT_EQ(export_content(c.format, "标题", "元信息", "d1-000005", lines), c.bytes) << c.format;

  // Control characters without a short form as \u and lower-case hex; a backslash escaped.
  EXPECT_EQ(export_content("json", "a\x01", "b\\", "s", {"\x1f"}),
            "{\n  \"exported_at\": \"s\",\n  \"lines\": [\n    \"\\u001f\"\n  ],\n  \"meta\": \"b\\\\\",\n"
            "  \"title\": \"a\\u0001\"\n}");
  EXPECT_EQ(export_extension("csv"), "csv");
  // The extension follows the same fallback as the content, so name and bytes agree for an unknown
  // format.
  EXPECT_EQ(export_extension("JSON"), "md");
  EXPECT_EQ(export_file_name("xls", "d0-000000"), "岚序云衡-结果-d0-000000.md");
  EXPECT_EQ(export_file_name("txt", "d3-101010"), "岚序云衡-结果-d3-101010.txt");
}

// The name is cut to what follows the last slash or backslash, control and format characters are
// removed, then leading dots and trailing dots or blanks go. Characters Windows forbids become
// underscores, and device names get one in front. If nothing is left, the name is built from run
// id, stamp and extension.
TEST(ArtifactFileName, ReducedToAPlainName) {
  struct Case {
    const char *name, *run;
    const char *saved;
  };
  // The order of the steps shows in the results: "aux." first loses its dot and is then recognised
  // as a device. A run id is not cut at slashes: in "../evil:x" the slash and colon become
  // underscores and the leading dots go, leaving "_evil_x". The run id "CON" needs no prefix, as
  // the stamp behind it already makes a different name.
  const Case cases[] = {
      {"周报.md", "r1", "周报.md"},
      {" 周报 .md", "r1", " 周报 .md"},  // not trimmed
      {"reports/2026/周报.md", "r1", "周报.md"},
      {"C:\\Users\\x\\周报.md", "r1", "周报.md"},
      {"../../.ssh/authorized_keys", "r1", "authorized_keys"},
      {"..", "r1", "r1-d0-000000.md"},
      {"a/.", "r1", "r1-d0-000000.md"},
      {"dir/", "r1", "r1-d0-000000.md"},
      {".bashrc", "r1", "bashrc"},
      {"...", "r1", "r1-d0-000000.md"},
      {"  \t", "r1", "r1-d0-000000.md"},
      {"\xE3\x80\x80", "r1", "r1-d0-000000.md"},  // ideographic space only
      {"", "r1", "r1-d0-000000.md"},
      {"bad\x01na\x1bme\x7f.md", "r1", "badname.md"},
      {"\xC2\x85x.md", "r1", "x.md"},  // C1 control
      {"\xF0\x9F\x93\x8A图表.csv", "r1", "\xF0\x9F\x93\x8A图表.csv"},  // 4-byte character kept whole
      {"", "../evil:x", "_evil_x-d0-000000.md"},  // a run id cannot steer the fallback name either
      // Format characters draw nothing or reorder: "invoice\u202Efdp.exe" would show as "invoiceexe.pdf".
      {"invoice\u202Efdp.exe", "r1", "invoicefdp.exe"},
      {"\u200E周报\u200F.md", "r1", "周报.md"},
      {"\u2066a\u2067b\u2068c\u2069.md", "r1", "abc.md"},
      {"\uFEFF.bashrc", "r1", "bashrc"},  // a leading dot behind a format character is still leading
      {"\u200B\u202E", "r1", "r1-d0-000000.md"},
      {"x\xF3\xA0\x80\x81.md", "r1", "x.md"},  // U+E0001, a format character beyond the first plane
      {"", "r\u202E1", "r1-d0-000000.md"},
      // Line and paragraph separators: the name shows in a one-line status.
      {"周\u2028报\u2029.md", "r1", "周报.md"},
      {"\u2028\u2029", "r1", "r1-d0-000000.md"},
      // Names Windows refuses or takes as a device, whatever the case and extension.
      {"CON", "r1", "_CON"},
      {"NUL.json", "r1", "_NUL.json"},
      {"com1", "r1", "_com1"},
      {"LPT9.tar.gz", "r1", "_LPT9.tar.gz"},
      {"aux.", "r1", "_aux"},
      {"CONSOLE.md", "r1", "CONSOLE.md"},  // only the device name itself
      {"COM0.md", "r1", "COM0.md"},
      {"CON .txt", "r1", "_CON .txt"},  // blanks before the extension are dropped by Windows
      {"nul  ", "r1", "_nul"},
      {"CONIN$", "r1", "_CONIN$"},
      {"conout$.log", "r1", "_conout$.log"},
      {"LPT\u00B9.txt", "r1", "_LPT\u00B9.txt"},
      {"com\u00B3", "r1", "_com\u00B3"},
      {"COM\u2074.txt", "r1", "COM\u2074.txt"},  // only the superscripts one to three
      {"周报.", "r1", "周报"},  // Windows drops a trailing dot or blank
      {"周报.md . ", "r1", "周报.md"},
      {"周报\u3000", "r1", "周报"},
      {". . .", "r1", "r1-d0-000000.md"},
      {"a<b>c\"d|e?f*.md", "r1", "a_b_c_d_e_f_.md"},
      {"", "CON", "CON-d0-000000.md"},
      {"", "a|b", "a_b-d0-000000.md"},
  };
  for (const auto &c : cases) EXPECT_EQ(artifact_file_name(c.name, c.run, "d0-000000", "md"), c.saved) << c.name;
}

TEST(ArtifactFileName, LongNamesFitWithTheTemporarySuffix) {
  auto times = [](const std::string &piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  const std::string chart = "\xF0\x9F\x93\x8A";
  struct Case {
    std::string name, run, saved;
  };
  // The limit is 240 bytes, not characters. With ".md" 237 remain, which is 79 characters of three
  // bytes. With ".csv" 236 remain: one "a" and 58 characters of four bytes make 233, and a 59th
  // would need 237. An overlong tail after the dot is not treated as an extension and is simply
  // cut. In the fallback name the stamp is lost before the extension is.
  const Case cases[] = {
      {times("a", 237) + ".md", "r1", times("a", 237) + ".md"},  // exactly the longest name: unchanged
      {times("a", 250) + ".md", "r1", times("a", 237) + ".md"},
      {times("周", 100) + ".md", "r1", times("周", 79) + ".md"},
      {"a" + times(chart, 60) + ".csv", "r1", "a" + times(chart, 58) + ".csv"},  // no character cut in half
      {"a." + times("x", 300), "r1", "a." + times("x", 238)},                     // no extension worth keeping
      {"", times("r", 300), times("r", 237) + ".md"},
  };
  for (const auto &c : cases) {
    const std::string saved = artifact_file_name(c.name, c.run, "d0-000000", "md");
    EXPECT_EQ(saved, c.saved) << c.name.size();
    // Ties the fixed numbers above to the constant of the file layer, which leaves room for the
    // suffix of the temporary file.
    EXPECT_LE(saved.size(), platform::kMaxAtomicNameBytes);
  }
}

TEST(ArtifactLimit, TheSizeBoundOrTheFreeSpace) {
  // No value for the free space means it is unknown, and the size bound alone applies.
  const ArtifactLimit bound = artifact_limit(kMaxArtifactBytes, std::nullopt);
  EXPECT_EQ(bound.bytes, 512ull * 1024 * 1024);
  EXPECT_EQ(bound.exceeded, "产物超过 512 MiB 上限，未保存");
  // 1 TiB free is more than the bound of 512 MiB, so the bound decides and the message speaks of
  // it, not of the disk.
  EXPECT_EQ(artifact_limit(kMaxArtifactBytes, 1ull << 40).exceeded, bound.exceeded);
  // With 4096 bytes free the space is the smaller limit, and the message must name it so that the
  // user knows to free some.
  const ArtifactLimit full = artifact_limit(kMaxArtifactBytes, 4096);
  EXPECT_EQ(full.bytes, 4096u);
  EXPECT_EQ(full.exceeded, "目标文件夹空间不足（剩余 4096 B），产物未保存");
  // A bound below one KiB is written in plain bytes.
  EXPECT_EQ(artifact_limit(1000, std::nullopt).exceeded, "产物超过 1000 B 上限，未保存");
}

TEST(FileErrorText, CommonReasonsInWordsOthersAsTheSystemSaysThem) {
  struct Case {
    int error;
    const char *text;
  } cases[] = {
      {ENOSPC, "磁盘空间不足"},         {EDQUOT, "磁盘配额已用完"},       {EACCES, "没有权限"},
      {EPERM, "没有权限"},              {EROFS, "文件系统只读"},          {ENAMETOOLONG, "文件名过长"},
      {ENOENT, "找不到文件或文件夹"},   {ENOTDIR, "找不到文件或文件夹"},  {EFBIG, "文件超过系统允许的大小"},
      {ENOEXEC, "不是可以运行的程序"},     {EISDIR, "同名的文件夹已存在"},   {EEXIST, "同名的文件已存在"},
      {ENOTEMPTY, "文件夹不是空的"},      {EIO, "磁盘读写出错"},            {EMFILE, "打开的文件过多"},
      {ENFILE, "打开的文件过多"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(platform::file_error_text(std::error_code(c.error, std::generic_category())), c.text) << c.error;
    // The same numbers must be recognised in both categories, because an error_code compares
    // unequal to one of another category even when the value is the same.
    EXPECT_EQ(platform::file_error_text(std::error_code(c.error, std::system_category())), c.text) << c.error;
  }
  // ELOOP stands for the errors without wording of their own; their system message is passed
  // through unchanged.
  const std::error_code other(ELOOP, std::generic_category());
  EXPECT_EQ(platform::file_error_text(other), other.message());
}

// Rows may be maps with a "text" entry or bare strings, even mixed in one list. Empty texts are
// kept, so the result has one entry for each row here.
TEST(ResultLines, MapsAndTextsBothRead) {
  QVariantList rows;
  rows << QVariantMap{{"text", "第一行"}} << QVariantMap{{"text", ""}} << QString("纯文本");
  EXPECT_EQ(result_line_texts(rows), (std::vector<std::string>{"第一行", "", "纯文本"}));
  EXPECT_TRUE(result_line_texts({}).empty());
}

} // namespace
} // namespace vestria
