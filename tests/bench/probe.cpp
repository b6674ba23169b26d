// Frame probe, preloaded (LD_PRELOAD) into the program under measurement by the bench driver; nothing of it is
// in the product. It notes the first frame, the resident memory and the gaps between frames, and drives the
// window through its QML singleton "App" (login_demo, page_index, reload_page) where there is one.
//   BENCH_T0_NS   CLOCK_REALTIME of the exec, set by the driver
//   BENCH_MODE    startup | memory | frames | big | splash | stored | shots
//                 big: after the login, the first open of every page (the driver makes every list 10,000 rows)
//                 and scrolling through its lists; splash: how soon the login screen is drawn once the splash
//                 goes; stored: the same for a start with a stored session, then the memory with the cockpit
//   BENCH_SHOTS   folder the shots mode saves login.png, cockpit.png and page-N.png into (motion off, so the
//                 backdrop holds still)
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

long long now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long rss_kb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

void say(const std::string &line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

void after(int ms, std::function<void()> f) { QTimer::singleShot(ms, qApp, std::move(f)); }

// Polls `done` every 50 ms for at most `limit_ms`, then runs `next`.
void when(std::function<bool()> done, int limit_ms, std::function<void()> next) {
  if (done() || limit_ms <= 0) {
    next();
    return;
  }
  after(50, [done, limit_ms, next] { when(done, limit_ms - 50, next); });
}

struct Probe : QObject {
  QQuickWindow *window = nullptr;
  QObject *app = nullptr;
  std::atomic<long long> last_swap{0};
  std::atomic<long long> max_gap{0};
  std::atomic<bool> measuring{false};
  bool first = true;
  std::string mode;
  // Frame times while idle frames are counted; the screen change whose next frame is awaited.
  std::mutex swaps_mutex;
  std::vector<long long> swaps;
  std::atomic<bool> counting{false};
  std::atomic<long long> change_at{0};

  bool eventFilter(QObject *obj, QEvent *ev) override {
    if (window == nullptr && ev->type() == QEvent::Expose) {
      if (auto *w = qobject_cast<QQuickWindow *>(obj)) attach(w);
    }
    return false;
  }

  void attach(QQuickWindow *w) {
    window = w;
    QObject::connect(w, &QQuickWindow::frameSwapped, w, [this] { swapped(); }, Qt::DirectConnection);
  }

  void swapped() {
    const long long t = now_ns();
    const long long prev = last_swap.exchange(t);
    if (const long long changed = change_at.exchange(0); changed != 0)
      say("BENCH-SPLASH-END ms=" + std::to_string((t - changed) / 1000000.0));
    if (counting) {
      std::lock_guard<std::mutex> lock(swaps_mutex);
      swaps.push_back(t);
    }
    if (measuring && prev != 0) {
      long long gap = t - prev, seen = max_gap.load();
      while (gap > seen && !max_gap.compare_exchange_weak(seen, gap)) {
      }
    }
    if (first) {
      first = false;
      QMetaObject::invokeMethod(qApp, [this] { first_frame(); }, Qt::QueuedConnection);
    }
    // Keep frames coming, so a blocked UI thread shows as a gap.
    if (measuring || counting) QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
  }

  // The median time between frames while nothing changes but frames are kept coming.
  void idle_frame(std::function<void()> next) {
    {
      std::lock_guard<std::mutex> lock(swaps_mutex);
      swaps.clear();
    }
    counting = true;
    QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
    after(2000, [this, next] {
      counting = false;
      std::vector<long long> gaps;
      {
        std::lock_guard<std::mutex> lock(swaps_mutex);
        for (std::size_t i = 1; i < swaps.size(); ++i) gaps.push_back(swaps[i] - swaps[i - 1]);
      }
      std::sort(gaps.begin(), gaps.end());
      say("BENCH-IDLE ms=" + std::to_string(gaps.empty() ? 0.0 : gaps[gaps.size() / 2] / 1000000.0));
      next();
    });
  }

  // Watches the screen leave the splash; the next frame reports how long it took to draw.
  void await_splash_end(std::function<void()> next) {
    if (app->property("screen").toInt() != 2) {
      change_at = now_ns();
      QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
      return next();
    }
    after(2, [this, next] { await_splash_end(next); });
  }

  QObject *find_app() {
    QQmlEngine *engine = qmlEngine(window);
    if (engine == nullptr) return nullptr;
    const int id = qmlTypeId("Vestria", 1, 0, "App");
    return id < 0 ? nullptr : engine->singletonInstance<QObject *>(id);
  }

  void first_frame() {
    const char *t0 = std::getenv("BENCH_T0_NS");
    if (t0 != nullptr) say("BENCH-FIRST-FRAME ms=" + std::to_string((now_ns() - std::atoll(t0)) / 1000000.0));
    app = find_app();
    if (mode == "startup") return quit();
    if (mode == "memory") {
      after(3000, [this] {
        say("BENCH-RSS login kb=" + std::to_string(rss_kb()));
        if (app == nullptr) return quit();
        login([this] { after(3000, [this] {
          say("BENCH-RSS cockpit kb=" + std::to_string(rss_kb()));
          quit();
        }); });
      });
      return;
    }
    if (mode == "shots" && app != nullptr) {
      app->setProperty("motion_enabled", false);
      after(3000, [this] {
        shot("login");
        login([this] { after(1500, [this] {
          shot("cockpit");
          shot_page(2, [this] { shot_page(5, [this] { quit(); }); });
        }); });
      });
      return;
    }
    if (mode == "splash" && app != nullptr) {
      await_splash_end([this] { after(1000, [this] { idle_frame([this] { quit(); }); }); });
      return;
    }
    if (mode == "stored" && app != nullptr) {
      await_splash_end([this] {
        when([this] { return !app->property("page_loading").toBool(); }, 20000, [this] {
          after(3000, [this] {
            say("BENCH-RSS stored kb=" + std::to_string(rss_kb()));
            quit();
          });
        });
      });
      return;
    }
    if (mode == "big" && app != nullptr) {
      login([this] {
        say("BENCH-LOGGED-IN");
        after(1000, [this] { idle_frame([this] { big_page(0); }); });
      });
      return;
    }
    if (mode == "frames" && app != nullptr) {
      login([this] {
        say("BENCH-LOGGED-IN");
        after(1000, [this] { page(0); });
      });
      return;
    }
    quit();
  }

  // The demo tenant's login, then the cockpit's first load.
  void login(std::function<void()> next) {
    after(2500, [this, next] {  // the stored-session restore runs at 2.2 s
      QMetaObject::invokeMethod(app, "login_demo");
      when([this] { return app->property("screen").toInt() == 1 && !app->property("page_loading").toBool(); },
           20000, next);
    });
  }

  // Shows page `index` and loads it, with the frame gaps measured from here.
  void open_page(int index) {
    max_gap = 0;
    last_swap = 0;
    measuring = true;
    app->setProperty("page_index", index);
    QMetaObject::invokeMethod(app, "reload_page", Q_ARG(int, index));
    QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
  }

  void page(int index) {
    if (index > 9) return quit();
    open_page(index);
    after(6000, [this, index] {
      measuring = false;
      say("BENCH-GAP page=" + std::to_string(index) + " ms=" + std::to_string(max_gap.load() / 1000000.0));
      page(index + 1);
    });
  }

  // The first open of page `index` with the big lists, then scrolling each of its lists to the end.
  void big_page(int index) {
    if (index > 9) return quit();
    open_page(index);
    after(300, [this, index] {
      when([this] { return !app->property("page_loading").toBool(); }, 20000, [this, index] {
        after(3000, [this, index] {
          const long long open = max_gap.exchange(0);
          scroll(lists(), 0, [this, index, open] {
            measuring = false;
            say("BENCH-BIG page=" + std::to_string(index) + " open=" + std::to_string(open / 1000000.0) +
                " scroll=" + std::to_string(max_gap.load() / 1000000.0));
            big_page(index + 1);
          });
        });
      });
    });
  }

  // The visible flickables of the window whose content is taller than they are.
  std::vector<QPointer<QQuickItem>> lists() const {
    std::vector<QPointer<QQuickItem>> out;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
      if (!item->isVisible()) return;
      if (item->inherits("QQuickFlickable") && item->property("contentHeight").toDouble() > item->height() + 1)
        out.emplace_back(item);
      for (QQuickItem *child : item->childItems()) walk(child);
    };
    walk(window->contentItem());
    return out;
  }

  // Moves every list from top to bottom in 40 steps, one every 16 ms.
  void scroll(std::vector<QPointer<QQuickItem>> items, int step, std::function<void()> next) {
    constexpr int kSteps = 40;
    if (step > kSteps || items.empty()) return next();
    for (const auto &item : items) {
      if (item.isNull()) continue;
      const double origin = item->property("originY").toDouble();
      const double range = item->property("contentHeight").toDouble() - item->height();
      item->setProperty("contentY", origin + range * step / kSteps);
    }
    after(16, [this, items, step, next] { scroll(items, step + 1, next); });
  }

  void shot(const std::string &name) {
    const char *dir = std::getenv("BENCH_SHOTS");
    const std::string path = std::string(dir ? dir : ".") + "/" + name + ".png";
    say("BENCH-SHOT " + path + (window->grabWindow().save(QString::fromStdString(path)) ? "" : " failed"));
  }

  void shot_page(int index, std::function<void()> next) {
    app->setProperty("page_index", index);
    QMetaObject::invokeMethod(app, "reload_page", Q_ARG(int, index));
    after(2500, [this, index, next] {  // the sample platform answers within milliseconds
      shot("page-" + std::to_string(index));
      next();
    });
  }

  void quit() { QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection); }
};

void install_probe() {
  auto *probe = new Probe;
  const char *mode = std::getenv("BENCH_MODE");
  probe->mode = mode ? mode : "startup";
  qApp->installEventFilter(probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install_probe)
