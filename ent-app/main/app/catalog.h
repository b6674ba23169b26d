// Constant lists of the window: navigation catalogue, embedded-web themes and window skins.
#pragma once

#include <array>
#include <string_view>

namespace vestria {

struct NavEntry {
  std::string_view icon;
  std::string_view id;
  std::string_view title;
  // May name its parts with middle dots; it is display text, not a key.
  std::string_view subtitle;
  std::string_view portal_path;
  // Index into kNavGroups, from 0 to kNavGroupCount - 1.
  int group;
};

struct PortalThemeInfo {
  std::string_view id;
  std::string_view name;
  std::string_view accent;
  std::string_view background;
  std::string_view text;
  std::string_view panel;
};

struct SkinInfo {
  std::string_view desc;
  std::string_view id;
  std::string_view name;
  std::string_view accent;
  std::string_view background;
  // 0 in the plain-colour rows, 1 to 3 in the dragon rows.
  int art;
};

// These counts are part of the array types declared below, so changing one recompiles each user
// and must go with the rows in catalog.cpp.
inline constexpr int kNavEntryCount = 35;
inline constexpr int kCommonNavCount = 9;
inline constexpr int kNavGroupCount = 5;
inline constexpr int kPortalThemeCount = 10;
inline constexpr int kSkinCount = 12;

extern const std::array<std::string_view, kNavGroupCount> kNavGroups;
extern const std::array<NavEntry, kNavEntryCount> kNavEntries;
extern const std::array<PortalThemeInfo, kPortalThemeCount> kPortalThemes;
extern const std::array<SkinInfo, kSkinCount> kSkins;

} // namespace vestria
