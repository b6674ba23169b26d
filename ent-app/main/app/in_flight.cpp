#include "ent-app/main/app/in_flight.h"

#include <QTimer>

#include <utility>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {
namespace {

// Longest a reload may take to report before its press is let go anyway.
constexpr int kLongestReloadMs = 120'000;

// Lets `hold` go after `ms`. The timer belongs to the window: a window that goes takes the hold with it.
void let_go_after(App &app, int ms, std::shared_ptr<InFlightHold> box) {
  auto *timer = new QTimer(&app);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, box] {
    box->reset();
    timer->deleteLater();
  });
  timer->start(ms);
}

} // namespace

void release_after_quiet(App &app, InFlightHold hold) {
  let_go_after(app, kQuietAfterAnswerMs, std::make_shared<InFlightHold>(std::move(hold)));
}

void release_when_page_shown(App &app, int slot, InFlightHold hold) {
  // The timer owns the hold; the page's waiter only ends it early.
  auto box = std::make_shared<InFlightHold>(std::move(hold));
  let_go_after(app, kLongestReloadMs, box);
  when_page_shown(slot, [weak = std::weak_ptr<InFlightHold>(box)] {
    if (auto b = weak.lock()) b->reset();
  });
}

} // namespace vestria
