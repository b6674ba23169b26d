// QA automation mode: VESTRIA_QA_ENT names a scenario that brings the window into a known state without user
// input; "QA-…" lines on standard output tell an outside tool when it is there.
#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/platform_call.h"

namespace vestria {

class App;
class WeakWindow;

// An unsigned 32-bit decimal: digits only, one optional leading "+"; anything else is nullopt.
std::optional<std::uint32_t> parse_qa_size(std::string_view text);
// An environment variable when it is set and valid UTF-8 (the empty text included).
std::optional<QString> qa_env_text(const char *name);
// VESTRIA_QA_W / VESTRIA_QA_H, or `fallback` when missing, not valid UTF-8 or malformed.
std::uint32_t qa_size_from_env(const char *name, std::uint32_t fallback);

// The scale factor as the shortest decimal of a 32-bit float ("1", "1.25").
std::string qa_scale_text(double scale);
// The toolkit's debug rendering of a size: "QSize(3440, 1440)".
std::string qa_size_text(QSize size);

// The action text for the first pending workflow task of the two answers (pending tasks, last 100 runs), or
// nullopt when there is none.
std::optional<std::string> qa_approve_action(const ApiResult &pending, const ApiResult &runs);
// Worker body of "approve": both requests, one after the other, then the action they name.
struct QaApprove {
  std::optional<std::string> action;
  SessionEnd session_end;
};
QaApprove qa_approve_worker();

// UI thread, from start-up's timer. `window` is the window whose size is set and reported.
void qa_autorun(const QString &scenario, const WeakWindow &weak, QPointer<QQuickWindow> window);

} // namespace vestria
