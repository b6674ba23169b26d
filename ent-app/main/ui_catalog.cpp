/*
 * Turns the constant catalog tables into variant lists, keeping table order and building a fresh
 * list on each call. Table rows become maps with string keys, so a renamed key still compiles but
 * breaks whoever looks it up.
 */
#include "ent-app/main/ui_catalog.h"

#include <QColor>
#include <QVariantMap>

#include "ent-app/main/catalog.h"

namespace vestria {
namespace {

// The length comes from the view, so the text needs no terminating zero.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Text that QColor cannot parse gives an invalid colour, not an error.
QColor qc(std::string_view s) { return QColor(qs(s)); }

QVariantMap nav_row(const NavEntry &e) {
  return {{"icon", qs(e.icon)},   {"id", qs(e.id)},
          {"title", qs(e.title)}, {"subtitle", qs(e.subtitle)},
          {"portal_path", qs(e.portal_path)}, {"group", e.group}};
}

} // namespace

UiCatalog::UiCatalog(QObject *parent) : QObject(parent) {}

QVariantList UiCatalog::nav_groups() {
  QVariantList out;
  for (auto g : kNavGroups) out.append(qs(g));
  return out;
}

QVariantList UiCatalog::nav_entries() {
  QVariantList out;
  for (const auto &e : kNavEntries) out.append(nav_row(e));
  return out;
}

QVariantList UiCatalog::common_nav_entries() {
  QVariantList out;
  // The common entries are the leading rows of kNavEntries, so reordering that table changes which
  // ones appear here. kCommonNavCount must not exceed the table's length.
  for (int i = 0; i < kCommonNavCount; ++i) out.append(nav_row(kNavEntries[static_cast<size_t>(i)]));
  return out;
}

QVariantList UiCatalog::portal_themes() {
  QVariantList out;
  for (const auto &t : kPortalThemes) {
    // Colours go out as QColor values, already parsed, while the id and name stay text.
    out.append(QVariantMap{{"id", qs(t.id)},
                           {"name", qs(t.name)},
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
    out.append(QVariantMap{{"desc", qs(s.desc)},
                           {"id", qs(s.id)},
                           {"name", qs(s.name)},
                           {"accent", qc(s.accent)},
                           {"background", qc(s.background)},
                           {"art", s.art}});
  }
  return out;
}

} // namespace vestria
