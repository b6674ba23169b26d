/*
 * Turns the constant catalogue tables into lists of maps for QML, with texts as QString and colour
 * strings as QColor. The two navigation lists share nav_row(), so their rows have the same keys.
 * The functions keep no state: each call builds its result anew from the tables.
 */
#include "ent-app/main/app/ui_catalog.h"

#include "common/qtext.h"

#include <QColor>
#include <QVariantMap>

#include "ent-app/main/app/catalog.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

// A string QColor cannot parse gives an invalid colour, not an error.
QColor qc(std::string_view s) { return QColor(to_qstring(s)); }

QVariantMap nav_row(const NavEntry &e) {
  return {{"icon", to_qstring(e.icon)},   {"id", to_qstring(e.id)},
          {"title", to_qstring(e.title)}, {"subtitle", to_qstring(e.subtitle)},
          {"portal_path", to_qstring(e.portal_path)}, {"group", e.group}};
}

} // namespace

UiCatalog::UiCatalog(QObject *parent) : QObject(parent) {}

QVariantList UiCatalog::nav_groups() {
  QVariantList out;
  for (auto g : kNavGroups) out.append(to_qstring(g));
  return out;
}

QVariantList UiCatalog::nav_entries() {
  QVariantList out;
  for (const auto &e : kNavEntries) out.append(nav_row(e));
  return out;
}

QVariantList UiCatalog::common_nav_entries() {
  QVariantList out;
  // The common entries are the first kCommonNavCount of kNavEntries, so moving an entry in that
  // table can change which ones are common.
  for (int i = 0; i < kCommonNavCount; ++i) out.append(nav_row(kNavEntries[static_cast<size_t>(i)]));
  return out;
}

QVariantList UiCatalog::portal_themes() {
  QVariantList out;
  for (const auto &t : kPortalThemes) {
    out.append(QVariantMap{{"id", to_qstring(t.id)},
                           {"name", to_qstring(t.name)},
                           {"accent", qc(t.accent)},
                           {"background", qc(t.background)},
                           {"text", qc(t.text)},
                           {"panel", qc(t.panel)}});
  }
  return out;
}

QVariantList UiCatalog::skins() {
  QVariantList out;
  for (const auto &s : kSkins) {
    out.append(QVariantMap{{"desc", to_qstring(s.desc)},
                           {"id", to_qstring(s.id)},
                           {"name", to_qstring(s.name)},
                           {"accent", qc(s.accent)},
                           {"background", qc(s.background)},
                           {"art", s.art}});
  }
  return out;
}

QVariantList UiCatalog::pages() {
  QVariantList out;
  for (const Page &p : page_table()) {
    out.append(QVariantMap{{"index", p.index}, {"entry_id", to_qstring(p.entry_id)}, {"title", to_qstring(p.title)}});
  }
  return out;
}

QString UiCatalog::page_title(int page_index) { return to_qstring(page_for(page_index).title); }

QString UiCatalog::page_entry_id(int page_index) {
  // Tested before the table is indexed directly. page_title() leaves the choice of page to
  // page_for(), but here no other page stands in for an index out of range.
  if (page_index < 0 || page_index >= kPageCount) return {};
  return to_qstring(page_table()[static_cast<size_t>(page_index)].entry_id);
}

} // namespace vestria
