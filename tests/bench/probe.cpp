// Frame probe, preloaded (LD_PRELOAD) into the program under measurement by the bench driver; nothing of it is
// in the product. It notes the first frame, the resident memory and the gaps between frames, and drives the
// window through its QML singleton "App" (login_demo, page_index, reload_page) where there is one.
//   BENCH_T0_NS   CLOCK_REALTIME of the exec, set by the driver
//   BENCH_MODE    startup | memory | frames | shots
//   BENCH_SHOTS   folder the shots mode saves login.png, cockpit.png and page-N.png into (motion off, so the
//                 backdrop holds still)
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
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
    if (measuring) QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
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

  void page(int index) {
    if (index > 9) return quit();
    max_gap = 0;
    last_swap = 0;
    measuring = true;
    app->setProperty("page_index", index);
    QMetaObject::invokeMethod(app, "reload_page", Q_ARG(int, index));
    QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
    after(6000, [this, index] {
      measuring = false;
      say("BENCH-GAP page=" + std::to_string(index) + " ms=" + std::to_string(max_gap.load() / 1000000.0));
      page(index + 1);
    });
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
