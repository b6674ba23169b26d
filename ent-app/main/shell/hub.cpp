/*
 * Keeps the feature hub's search, highlight and expansion as plain values and moves them in and
 * out of the window. Each handler reads a HubState from the App, changes it with one of the hub
 * functions and writes it back whole, so the window's properties are the only lasting copy. Enter
 * on a highlighted row is the exception: the chosen entry id goes to navigate_to_page, which
 * resets the hub itself. All handlers run against the App passed in by the guarded weak window.
 */
#include "ent-app/main/shell/hub.h"

#include "common/qtext.h"

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/catalog.h"
#include "ent-app/main/shell/navigation.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

QString lowered(std::string_view utf8) {
  return to_qstring(utf8).toLower();
}

// The quick list holds the common entries, which are catalogue rows 0..8.
void step_quick(HubState &s, int step) {
  // With nothing highlighted (-1), Down gives 0 and Up gives -2, which wraps to row 8, the last
  // common entry.
  int h = s.hub_highlight + step;
  if (h < 0) h = kCommonNavCount - 1;
  if (h >= kCommonNavCount) h = 0;
  s.hub_highlight = h;
}

// Walks to the next visible row, wrapping; bounded so that it ends when no row is visible.
void step_full(HubState &s, int step) {
  constexpr int kMaxPositions = kNavEntryCount + 6;
  const int len = static_cast<int>(s.nav_visible.size());
  int h = s.hub_highlight;
  for (int examined = 0; examined < kMaxPositions; ++examined) {
    // Steps before testing, so the current row is examined last, after a full lap: with a single
    // match the highlight returns to it.
    h += step;
    if (h < 0) h = kNavEntryCount - 1;
    if (h >= kNavEntryCount) h = 0;
    if (h >= len || s.nav_visible[static_cast<size_t>(h)]) break;
  }
  s.hub_highlight = h;
}

void clear_search(HubState &s) {
  s.nav_query.clear();
  s.nav_visible.assign(kNavEntryCount, true);
  s.nav_match_count = kNavEntryCount;
}

} // namespace

HubMatch hub_match(const QString &text) {
  // trimmed() strips exactly the Unicode white space (U+3000 included); toLower() maps the full case.
  const QString needle = text.trimmed().toLower();
  HubMatch m;
  m.visible.reserve(kNavEntryCount);
  for (const NavEntry &e : kNavEntries) {
    const bool hit = needle.isEmpty() || lowered(e.title).contains(needle) || lowered(e.subtitle).contains(needle);
    m.visible.push_back(hit);
    if (hit) ++m.count;
  }
  if (needle.isEmpty()) m.count = kNavEntryCount;
  return m;
}

HubState hub_initial_state() {
  HubState s;
  clear_search(s);
  return s;
}

void hub_search(HubState &s, const QString &text) {
  HubMatch m = hub_match(text);
  // Stored untrimmed, unlike the needle hub_match compares. A query of two spaces matches every
  // row yet is not empty, so hub_select then walks the full list and Escape clears the query
  // first.
  s.nav_query = text;
  s.nav_visible = std::move(m.visible);
  s.nav_match_count = m.count;
  // Row 0 even when it is not among the matches; the first arrow press moves onto a visible row.
  s.hub_highlight = m.count > 0 ? 0 : -1;
}

QString hub_select(HubState &s, int key) {
  switch (key) {
    case NavKey::Up:
    case NavKey::Down: {
      const int step = key == NavKey::Down ? 1 : -1;
      if (s.nav_query.isEmpty() && !s.hub_expanded) {
        step_quick(s, step);
      } else {
        step_full(s, step);
      }
      return {};
    }
    case NavKey::Enter: {
      // An empty result makes the caller write the state back instead of switching the page.
      if (s.hub_highlight < 0) return {};
      if (s.hub_highlight >= kNavEntryCount) return QStringLiteral("nav-dashboard");
      const std::string_view id = kNavEntries[static_cast<size_t>(s.hub_highlight)].id;
      return to_qstring(id);
    }
    case NavKey::Escape:
      // Escape undoes one layer per press: the first clears the query and keeps the expansion and
      // highlight, the next folds the hub and drops the highlight.
      if (!s.nav_query.isEmpty()) {
        clear_search(s);
      } else if (s.hub_expanded) {
        s.hub_expanded = false;
        s.hub_highlight = -1;
      }
      return {};
    default:
      return {};
  }
}

void hub_toggle_expanded(HubState &s) {
  const bool was = s.hub_expanded;
  s.hub_expanded = !was;
  // Opening starts at row 0 and folding leaves none highlighted; the query and its matches stay as
  // they are.
  s.hub_highlight = was ? -1 : 0;
}

QVariantList hub_visible_list(const std::vector<bool> &flags) {
  QVariantList out;
  out.reserve(static_cast<qsizetype>(flags.size()));
  for (bool f : flags) out.append(f);
  return out;
}

HubState hub_state_of(const App &app) {
  HubState s;
  s.nav_query = app.nav_query();
  const QVariantList visible = app.nav_visible();
  s.nav_visible.reserve(static_cast<size_t>(visible.size()));
  for (const QVariant &v : visible) s.nav_visible.push_back(v.toBool());
  s.nav_match_count = app.nav_match_count();
  s.hub_expanded = app.hub_expanded();
  s.hub_highlight = app.hub_highlight();
  return s;
}

void apply_hub_state(App &app, const HubState &s) {
  app.set_nav_query(s.nav_query);
  app.set_nav_visible(hub_visible_list(s.nav_visible));
  app.set_nav_match_count(s.nav_match_count);
  app.set_hub_expanded(s.hub_expanded);
  app.set_hub_highlight(s.hub_highlight);
}

void install_hub_callbacks(App &app) {
  const WeakWindow weak(app);
  app.on_nav_search(guarded<QString>(weak, [](App &a, const QString &text) {
    HubState s = hub_state_of(a);
    hub_search(s, text);
    apply_hub_state(a, s);
  }));
  app.on_nav_select(guarded<int>(weak, [](App &a, int key) {
    HubState s = hub_state_of(a);
    const QString chosen = hub_select(s, key);
    if (!chosen.isEmpty()) {
      // Enter always switches the desktop page, also for entries with a portal page.
      navigate_to_page(a, chosen);
      // navigate_to_page has already written the initial hub state; applying `s` here as well
      // would bring the old query and highlight back.
      return;
    }
    apply_hub_state(a, s);
  }));
  app.on_toggle_hub_expanded(guarded<>(weak, [](App &a) {
    HubState s = hub_state_of(a);
    hub_toggle_expanded(s);
    apply_hub_state(a, s);
  }));
}

} // namespace vestria
