// Stands in for every page loader while it lives: records each load refresh_page starts, and nothing reaches the
// network. The loaders are cleared again when the spy ends.
#pragma once

#include <QString>

#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"

namespace vestria::test {

class LoaderSpy {
 public:
  // What one load saw when it started.
  struct Load {
    int slot;
    int page_index;
    QString nav_query;
  };

  LoaderSpy() {
    for (int slot = 0; slot < kPageCount; ++slot) {
      register_page_loader(slot, [this, slot](App &app) { loads.push_back({slot, app.page_index(), app.nav_query()}); });
    }
  }
  ~LoaderSpy() {
    for (int slot = 0; slot < kPageCount; ++slot) register_page_loader(slot, nullptr);
  }
  LoaderSpy(const LoaderSpy &) = delete;
  LoaderSpy &operator=(const LoaderSpy &) = delete;

  // The slots loaded, in order.
  std::vector<int> loaded_slots() const {
    std::vector<int> out;
    for (const Load &l : loads) out.push_back(l.slot);
    return out;
  }
  int count(int slot) const {
    int n = 0;
    for (const Load &l : loads) n += l.slot == slot ? 1 : 0;
    return n;
  }

  std::vector<Load> loads;
};

} // namespace vestria::test
