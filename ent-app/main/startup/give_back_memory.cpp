#include "ent-app/main/startup/give_back_memory.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QTimer>

#include <malloc.h>

#include <string>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"

namespace vestria {

void share_heaps() {
#ifdef __GLIBC__
  // By default each thread that allocates may get a heap of its own (up to eight per core). Workers come and go
  // with every page load; what they leave scattered over their heaps keeps whole pages resident after they end.
  mallopt(M_ARENA_MAX, 2);
#endif
}

void map_big_blocks_apart() {
#ifdef __GLIBC__
  // Blocks from 128 KiB up (an answer's buffer, a list's rows) are mapped apart and unmapped when freed. Left to
  // itself the heap raises this line to the largest block it has freed, and a 10,000-row page's blocks then
  // land among small lasting ones, keeping their pages resident after the page is gone.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void give_back_memory() { malloc_trim(0); }

void give_back_memory_after_page_loads(App &app, QTimer &timer) {
  const QMetaMethod start = timer.metaObject()->method(timer.metaObject()->indexOfSlot("start()"));
  for (const Page &page : page_table()) {
    if (page.status_property.empty()) continue;
    const QMetaProperty status = app.metaObject()->property(
        app.metaObject()->indexOfProperty(std::string(page.status_property).c_str()));
    if (status.hasNotifySignal()) QObject::connect(&app, status.notifySignal(), &timer, start);
  }
}

} // namespace vestria
