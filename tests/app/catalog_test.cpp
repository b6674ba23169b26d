/*
 * Pins the navigation, skin and portal theme tables by position, and checks that UiCatalog offers
 * QML lists of the expected lengths, with sample values. Since rows are addressed by index,
 * inserting or moving one changes the expectations here.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>
#include <set>
#include <string>

#include "ent-app/main/app/catalog.h"
#include "ent-app/main/app/ui_catalog.h"

namespace vestria {
namespace {

TEST(Catalog, NavigationTableShape) {
  std::set<std::string_view> ids;
  int last_group = 0;
  std::vector<int> first_rows;
  for (int i = 0; i < kNavEntryCount; ++i) {
    const NavEntry &e = kNavEntries[static_cast<size_t>(i)];
    ids.insert(e.id);
    // Groups never decrease, so each is one unbroken run of rows.
    EXPECT_GE(e.group, last_group) << i;
    // The i == 0 case is needed because last_group starts at 0, which would hide a first group
    // numbered 0. The starts 0, 5, 14, 23 and 32 give groups of 5, 9, 9, 9 and 3 rows.
    if (i == 0 || e.group != last_group) first_rows.push_back(i);
    last_group = e.group;
    EXPECT_FALSE(e.subtitle.empty());
    const bool no_path = i == 4 || i == 12 || i >= 32;
    if (no_path) EXPECT_TRUE(e.portal_path.empty()) << i;
    else EXPECT_EQ(e.portal_path.substr(0, 12), "/enterprise/") << i;
  }
  // 35 entries share nine ids, so an id alone does not identify an entry.
  EXPECT_EQ(ids.size(), 9u);
  EXPECT_EQ(first_rows, (std::vector<int>{0, 5, 14, 23, 32}));
  EXPECT_EQ(kNavEntries[34].title, "关于岚序");
  EXPECT_EQ(kNavEntries[29].portal_path, "/enterprise/results.html");
}

TEST(Catalog, QmlListsMatchTheTables) {
  QQmlEngine engine;
  QQmlComponent c(&engine);
  c.setData("import QtQuick\nimport Vestria\nQtObject {\n"
            " property var groups: UiCatalog.nav_groups\n property var entries: UiCatalog.nav_entries\n"
            " property var common: UiCatalog.common_nav_entries\n property var themes: UiCatalog.portal_themes\n"
            " property var skins: UiCatalog.skins\n"
            " property var missingSkin: UiCatalog.skins[12]\n"
            " property string skin11: UiCatalog.skins[11].name\n"
            " property color theme0accent: UiCatalog.portal_themes[0].accent\n}",
            QUrl("qrc:/catalog_reader.qml"));
  std::unique_ptr<QObject> o(c.create());
  ASSERT_TRUE(o) << c.errorString().toStdString();
  EXPECT_EQ(o->property("groups").toList().size(), 5);
  const QVariantList entries = o->property("entries").toList();
  const QVariantList common = o->property("common").toList();
  ASSERT_EQ(entries.size(), 35);
  ASSERT_EQ(common.size(), 9);
  // The common entries are the first nine rows, in the same order.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(common[k].toMap(), entries[k].toMap()) << k;
  EXPECT_EQ(o->property("themes").toList().size(), 10);
  EXPECT_EQ(o->property("skins").toList().size(), 12);
  // Index 12 is one past the last skin; either an invalid or a null variant counts as missing.
  EXPECT_FALSE(o->property("missingSkin").isValid() && !o->property("missingSkin").isNull());
  EXPECT_EQ(o->property("skin11").toString(), "雾紫 · 纯色");
  EXPECT_EQ(o->property("theme0accent").value<QColor>(), QColor("#2563EB"));
}

TEST(Catalog, SkinArtAndThemes) {
  EXPECT_EQ(kSkins[0].art, 1);
  EXPECT_EQ(kSkins[1].art, 2);
  EXPECT_EQ(kSkins[3].art, 3);
  EXPECT_EQ(kSkins[4].art, 0);
  EXPECT_EQ(kPortalThemes[0].id, "flight-white");
  EXPECT_EQ(kPortalThemes[9].id, "lava-orange");
  for (const auto &t : kPortalThemes) EXPECT_NE(t.id, "obsidian-gold");
}

} // namespace
} // namespace vestria
