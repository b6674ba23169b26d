// Knowledge health (workspace page 4): the scan rows, the pure builder of the scans answer, the loader and
// the closures that show the rows or the failure.
#pragma once

#include <QVariantMap>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

class App;

inline constexpr std::string_view kKbHealthScansPath = "/api/ent/kb/health/scans";

struct KbHealthScan {
  std::string summary, title, score, time;
  bool operator==(const KbHealthScan &) const = default;
  QVariantMap to_variant() const;
};

struct KbHealthSnapshot {
  std::vector<KbHealthScan> rows;
  std::uint64_t count = 0;
};

// "{} 分" with any JSON number in its shortest positional form; a missing score reads "0 分", one of another
// type "— 分".
std::string kb_health_score_text(const Answer &scan);
KbHealthScan kb_health_scan(const Answer &scan);
// Any answer shape gives a snapshot: what is not an object with a "scans" array has no rows, nor has an element
// none of whose fields can be read.
KbHealthSnapshot build_kb_health_snapshot(const Answer &answer);
// The scans read row by row (OwnRows): a load streams them as the answer is parsed.
OwnRows<KbHealthScan> kb_health_scan_rows();

using KbHealthOutcome = std::variant<KbHealthSnapshot, LoadFailure>;
KbHealthOutcome kb_health_outcome(const ApiResult &answer);
KbHealthOutcome kb_health_outcome(const ApiResult &answer, OwnRows<KbHealthScan> &scans);

// Worker: the request, then the builder.
KbHealthOutcome load_kb_health();

// UI thread.
void apply_kb_health_snapshot(App &app, KbHealthSnapshot snapshot);
void apply_kb_health_outcome(App &app, KbHealthOutcome outcome);
void start_kb_health_load(App &app);

// Registers the page's loader.
void install_health_callbacks(App &app);

} // namespace vestria
