// Frame probe, preloaded (LD_PRELOAD) into the program under measurement by the bench driver; nothing of it is
// in the product. It notes the first frame, the resident memory and the gaps between frames, and drives the
// window through its QML singleton "App" (login_demo, page_index, reload_page) where there is one.
//   BENCH_T0_NS   CLOCK_MONOTONIC of the exec, set by the driver
//   BENCH_MODE    startup | memory | login | frames | big | rows | splash | stored | idle | work | list | shots
//                 | renderer (the renderer alone)
//                 (a window that is not Qt Quick's, the Widgets floor, reports only its first frame and memory)
//                 memory: the login screen, the cockpit, then the login screen again after that session ended
//                 login: the login screen alone, 8 s after the first frame
//                 store: logs in and ends with the session stored, for the stored-session runs
//                 still: frames drawn from the login press until the cockpit has loaded, and how many of them
//                 changed a pixel (BENCH_STILL_ITEMS=1: which items changed for each frame that changed none)
//                 startup: the first frame in which the splash picture is drawn (read back from the frame; the
//                 driver ends the run once the picture is on the X server)
//                 work: the agents, workflows and knowledge pages opened, then the memory and the rows held
//                 list: the list floor's memory per row, press to rows drawn or frame gaps (list_floor below)
//                 big: the login press to the cockpit's rows drawn, then the first open of every page (the driver
//                 makes every list 10,000 rows) and scrolling through its lists, then the memory once that session
//                 ended; rows: as big, the press to rows drawn with no frame forced, the cockpit's from the
//                 login press; idle: the idle frame alone (the floor's); splash: how soon the login
//                 screen is drawn once the splash goes; stored: the same for a start with a stored session, then
//                 the memory with the cockpit
//   BENCH_GAPS    set: every frame gap over 40 ms (or over the number of ms it is set to) while measuring goes to
//                 standard error with the program's name, its time since the press (-1: no press awaited) and
//                 on CLOCK_MONOTONIC (to line up with `perf record -k CLOCK_MONOTONIC`)
//   BENCH_SHOTS   folder the shots mode saves login.png, cockpit.png, page-N.png and, after a logout,
//                 login-after-session.png into (motion off, so the backdrop holds still), and the cockpit with
//                 each pictured skin as cockpit-skin-N.png
//   BENCH_SHOTS_SIZE  WxH: the window's size for the shots
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMetaProperty>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// BENCH_GAPS's threshold: a number of ms, or 40 for any other setting.
long long gaps_over_ns(const char *setting) {
  const long ms = std::strtol(setting, nullptr, 10);
  return (ms > 0 ? ms : 40) * 1000000LL;
}

// The machine's monotonic clock, the same in every process: the wall clock can be stepped while a run goes on (a
// virtual machine's clock set right by its host), and a step would read as a frame gap.
long long now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// "kb=<resident> anon=<anonymous> pss=<proportional>" from /proc/self/smaps_rollup: anonymous memory is the
// process's own; PSS shares what it maps with the other processes mapping the same files.
std::string memory_kb() {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string line;
  long rss = -1, anon = -1, pss = -1;
  while (std::getline(in, line)) {
    if (line.rfind("Rss:", 0) == 0) rss = std::atol(line.c_str() + 4);
    if (line.rfind("Pss:", 0) == 0) pss = std::atol(line.c_str() + 4);
    if (line.rfind("Anonymous:", 0) == 0) anon = std::atol(line.c_str() + 10);
  }
  return "kb=" + std::to_string(rss) + " anon=" + std::to_string(anon) + " pss=" + std::to_string(pss);
}

void say(const std::string &line);

// BENCH_SMAPS=1: where the resident memory is, summed by mapping (a file's name, [heap], or anonymous).
void say_smaps(const std::string &what) {
  if (std::getenv("BENCH_SMAPS") == nullptr) return;
  std::ifstream in("/proc/self/smaps");
  std::map<std::string, long> by_name;
  std::string line, name;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
      const auto slash = line.find_first_of("/[");
      name = slash == std::string::npos ? "(anonymous)" : line.substr(slash);
    } else if (line.rfind("Rss:", 0) == 0) {
      by_name[name] += std::atol(line.c_str() + 4);
    }
  }
  std::vector<std::pair<long, std::string>> sorted;
  for (const auto &[n, kb] : by_name) sorted.emplace_back(kb, n);
  std::sort(sorted.rbegin(), sorted.rend());
  const struct mallinfo2 mi = mallinfo2();
  say("BENCH-SMAPS " + what + " malloc in use kb=" + std::to_string((mi.uordblks + mi.hblkhd) / 1024) +
      " free kb=" + std::to_string(mi.fordblks / 1024));
  for (std::size_t i = 0; i < sorted.size() && i < 12; ++i)
    say("BENCH-SMAPS " + what + " kb=" + std::to_string(sorted[i].first) + " " + sorted[i].second);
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
  // The picture check: the middle row of the frame, read back before it is shown, counts as the picture once a
  // tenth of its pixels differ from the window's colour (the splash, like the floor, shows a picture across the
  // window's middle and its texts in a bar at the bottom).
  std::atomic<bool> picture_seen{false};
  std::atomic<bool> picture_pending{false};
  std::atomic<int> frames_before_picture{0};
  std::atomic<long long> first_swap{0};
  QColor background;
  // The press whose first frame with its rows drawn is awaited, and whether its rows have been applied.
  std::atomic<long long> press_at{0};
  std::atomic<bool> rows_applied{false};
  std::function<void(double)> on_rows_drawn;
  double rows_ms = -1;
  // Still frames: from the login press until the cockpit has loaded, each frame read back whole; a frame equal to
  // the one before changed no pixel. BENCH_STILL_ITEMS=1 also names the items whose state changed for it.
  std::atomic<bool> still{false};
  std::size_t last_hash = 0;
  int still_frames = 0, changed_frames = 0;
  std::map<const QQuickItem *, std::string> item_state;
  std::string item_changes;

  bool eventFilter(QObject *obj, QEvent *ev) override {
    if (window == nullptr && ev->type() == QEvent::Expose) {
      if (auto *w = qobject_cast<QQuickWindow *>(obj)) attach(w);
      else if (!plain_seen && obj->isWindowType()) plain_exposed();
    }
    return false;
  }

  // A window that is not Qt Quick's (the Widgets floor): it paints and flushes its picture while the expose is
  // handled, so the next turn of the event loop comes after its first frame.
  bool plain_seen = false;
  void plain_exposed() {
    plain_seen = true;
    QMetaObject::invokeMethod(qApp, [this] {
      if (mode == "startup") {
        const char *t0 = std::getenv("BENCH_T0_NS");
        const long long t = now_ns(), start = t0 != nullptr ? std::atoll(t0) : t;
        say("BENCH-FIRST-FRAME ms=" + std::to_string((t - start) / 1000000.0));
        return;  // the driver ends it once the picture is on the X server
      }
      after(3000, [this] {
        say("BENCH-RSS login " + memory_kb());
        quit();
      });
    }, Qt::QueuedConnection);
  }

  void attach(QQuickWindow *w) {
    window = w;
    background = w->color();
    QObject::connect(w, &QQuickWindow::frameSwapped, w, [this] { swapped(); }, Qt::DirectConnection);
    QObject::connect(w, &QQuickWindow::afterRendering, w, [this] { look_for_picture(); }, Qt::DirectConnection);
    QObject::connect(w, &QQuickWindow::beforeSynchronizing, w, [this] { note_items(); }, Qt::DirectConnection);
  }

  // Render thread, the UI thread waiting: what each item looks like, as far as its common properties say.
  void note_items() {
    if (!still || std::getenv("BENCH_STILL_ITEMS") == nullptr) return;
    std::string changes;
    std::map<const QQuickItem *, std::string> now;
    std::function<void(QQuickItem *, const std::string &)> walk = [&](QQuickItem *item, const std::string &path) {
      std::string name = item->objectName().toStdString();
      if (name.empty()) name = item->metaObject()->className();
      const std::string here = path + "/" + name;
      std::string state = std::to_string(item->x()) + "," + std::to_string(item->y()) + "," +
                          std::to_string(item->width()) + "," + std::to_string(item->height()) + " o" +
                          std::to_string(item->opacity()) + " v" + std::to_string(item->isVisible());
      for (const char *p : {"text", "color", "count", "contentX", "contentY", "status", "source", "progress"}) {
        const QVariant v = item->property(p);
        if (v.isValid()) state += std::string(" ") + p + "=" + v.toString().left(40).toStdString();
      }
      now[item] = state;
      auto before = item_state.find(item);
      if (before == item_state.end()) changes += "  new " + here + "\n";
      else if (before->second != state) changes += "  " + here + ": " + before->second + " -> " + state + "\n";
      for (QQuickItem *child : item->childItems()) walk(child, here);
    };
    walk(window->contentItem(), "");
    item_state.swap(now);
    item_changes = changes;
  }

  void hash_frame() {
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (context == nullptr) return;
    const QSize size = window->size() * window->devicePixelRatio();
    std::string pixels(static_cast<std::size_t>(size.width()) * size.height() * 4, '\0');
    window->beginExternalCommands();
    context->functions()->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    window->endExternalCommands();
    count_still(std::hash<std::string>{}(pixels));
  }

  void count_still(std::size_t h) {
    ++still_frames;
    if (h != last_hash) {
      ++changed_frames;
    } else if (std::getenv("BENCH_STILL_ITEMS") != nullptr) {
      say("BENCH-STILL-FRAME no pixel changed; items:\n" + item_changes);
    }
    last_hash = h;
  }

  // Render thread, after the scene is recorded and before the swap.
  void look_for_picture() {
    if (still) hash_frame();
    if (picture_seen) return;
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) return;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (context == nullptr) return;
    const QSize size = window->size() * window->devicePixelRatio();
    if (size.width() <= 0 || size.height() <= 0) return;
    std::vector<unsigned char> row(static_cast<std::size_t>(size.width()) * 4);
    window->beginExternalCommands();  // runs what the frame has recorded so far
    context->functions()->glReadPixels(0, size.height() / 2, size.width(), 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    window->endExternalCommands();
    if (shows_picture(row, size.width())) {
      picture_seen = true;
      picture_pending = true;
    }
  }

  // A row of RGBA pixels shows the picture when a tenth of them differ from the window's colour.
  bool shows_picture(const std::vector<unsigned char> &row, int width) const {
    const int bg[3] = {background.red(), background.green(), background.blue()};
    int differ = 0;
    for (int x = 0; x < width; ++x) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(row[static_cast<std::size_t>(x) * 4 + c] - bg[c]));
      if (d > 24) ++differ;
    }
    return differ * 10 > width;
  }

  void swapped() {
    const long long t = now_ns();
    const long long prev = last_swap.exchange(t);
    if (first_swap == 0) first_swap = t;
    if (still && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
      const QImage frame = window->grabWindow();
      count_still(std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char *>(frame.constBits()),
                                                                  static_cast<std::size_t>(frame.sizeInBytes()))));
    }
    if (!picture_seen && mode == "startup" &&
        window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
      // The software renderer draws on the UI thread; a grab now draws the scene just shown once more.
      const QImage frame = window->grabWindow();
      if (!frame.isNull()) {
        const int y = frame.height() / 2;
        std::vector<unsigned char> row(static_cast<std::size_t>(frame.width()) * 4);
        for (int x = 0; x < frame.width(); ++x) {
          const QRgb c = frame.pixel(x, y);
          row[static_cast<std::size_t>(x) * 4] = static_cast<unsigned char>(qRed(c));
          row[static_cast<std::size_t>(x) * 4 + 1] = static_cast<unsigned char>(qGreen(c));
          row[static_cast<std::size_t>(x) * 4 + 2] = static_cast<unsigned char>(qBlue(c));
        }
        if (shows_picture(row, frame.width())) picture_seen = picture_pending = true;
      }
    }
    if (picture_pending.exchange(false)) {
      const char *t0 = std::getenv("BENCH_T0_NS");
      const long long start = t0 != nullptr ? std::atoll(t0) : t;
      // The driver ends a start-up run once the picture is on the X server, which can be later than this.
      say("BENCH-FIRST-FRAME ms=" + std::to_string((t - start) / 1000000.0) +
          " first_swap_ms=" + std::to_string((first_swap - start) / 1000000.0) +
          " frames_before=" + std::to_string(frames_before_picture.load()));
    } else if (!picture_seen) {
      ++frames_before_picture;
    }
    if (press_at != 0 && rows_applied) {
      const double ms = (t - press_at) / 1000000.0;
      rows_applied = false;
      QMetaObject::invokeMethod(qApp, [this, ms] { if (on_rows_drawn) on_rows_drawn(ms); }, Qt::QueuedConnection);
    }
    if (const long long changed = change_at.exchange(0); changed != 0)
      say("BENCH-SPLASH-END ms=" + std::to_string((t - changed) / 1000000.0));
    if (counting) {
      std::lock_guard<std::mutex> lock(swaps_mutex);
      swaps.push_back(t);
    }
    if (measuring && prev != 0) {
      long long gap = t - prev, seen = max_gap.load();
      if (const char *over = std::getenv("BENCH_GAPS"); over != nullptr && gap > gaps_over_ns(over)) {
        timespec mono{};
        clock_gettime(CLOCK_MONOTONIC, &mono);
        std::fprintf(stderr, "BENCH-GAP-AT %s ms=%.1f since_press_ms=%.1f monotonic_s=%.3f\n",
                     qPrintable(QCoreApplication::applicationName()), gap / 1e6,
                     press_at != 0 ? (t - press_at) / 1e6 : -1.0, mono.tv_sec + mono.tv_nsec / 1e9);
      }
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
    const auto api = window->rendererInterface()->graphicsApi();
    say(std::string("BENCH-RENDERER ") + (api == QSGRendererInterface::Software ? "software"
                                          : api == QSGRendererInterface::OpenGL ? "opengl"
                                                                                : "other"));
    app = find_app();
    if (app != nullptr) watch_loading();
    if (mode == "startup") {
      after(15000, [this] {
        if (!picture_seen) say("BENCH-FIRST-FRAME ms=-1 (no frame showed the picture)");
        quit();
      });
      return;
    }
    if (mode == "memory") {
      after(3000, [this] {
        say("BENCH-RSS login " + memory_kb());
        say_smaps("login");
        if (app == nullptr) return quit();
        login([this] { after(3000, [this] {
          say("BENCH-RSS cockpit " + memory_kb());
          say_smaps("cockpit");
          logout_then([this] {
            say("BENCH-RSS after-session " + memory_kb());
            say_smaps("after-session");
            quit();
          });
        }); });
      });
      return;
    }
    if (mode == "login") {  // the login screen alone: with BENCH_HARD_EXIT, the heap a fresh start holds there
      after(8000, [this] {  // its pictures decoded, also under a heap profiler
        say("BENCH-RSS login-settled " + memory_kb());
        say_smaps("login-settled");
        quit();
      });
      return;
    }
    if (mode == "list") {
      QObject *rows = list_floor_rows();
      if (rows == nullptr) return quit();
      return list_floor(rows);
    }
    if (mode == "work" && app != nullptr) {  // the agents, workflows and knowledge pages open, with their rows
      login([this] { work_page(1); });
      return;
    }
    if (mode == "store" && app != nullptr) {  // logs in and ends the program with the session stored
      login([this] { after(1000, [this] { quit(); }); });
      return;
    }
    if (mode == "shots" && app != nullptr) {
      app->setProperty("motion_enabled", false);
      if (const char *size = std::getenv("BENCH_SHOTS_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) window->resize(w, h);
      }
      after(3000, [this] {
        shot("login");
        login([this] { after(1500, [this] {
          shot("cockpit");
          shot_skins(1, [this] { shot_page(2, [this] { shot_page(5, [this] { logout_then([this] {
            shot("login-after-session");
            quit();
          }); }); }); });
        }); });
      });
      return;
    }
    if (mode == "idle") {  // the floor's idle frame: the frame budget the program's gaps are held to
      after(1000, [this] { idle_frame([this] { quit(); }); });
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
            say("BENCH-RSS stored " + memory_kb());
            say_smaps("stored");
            quit();
          });
        });
      });
      return;
    }
    if (mode == "big" && app != nullptr) {
      // The driver has made every list 10,000 rows: the press builds the workspace and opens the cockpit.
      after(2500, [this] {  // the stored-session restore runs at 2.2 s
        max_gap = 0;
        last_swap = now_ns();  // from the press: a UI thread the press itself blocks shows as a gap too
        measuring = true;
        press([this](double ms) { rows_ms = ms; });
        QMetaObject::invokeMethod(app, "login_demo");
        QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
        when([this] { return app->property("screen").toInt() == 1 && !app->property("page_loading").toBool(); },
             20000, [this] {
               after(3000, [this] {
                 measuring = false;
                 press_at = 0;
                 say("BENCH-LOGIN-ROWS ms=" + std::to_string(rows_ms) +
                     " gap=" + std::to_string(max_gap.exchange(0) / 1000000.0));
                 say("BENCH-LOGGED-IN");
                 idle_frame([this] { big_page(0); });
               });
             });
      });
      return;
    }
    if (mode == "rows" && app != nullptr) {
      // As "big", with no frame forced: the login press to the cockpit's rows drawn, then each page's press.
      after(2500, [this] {  // the stored-session restore runs at 2.2 s
        rows_ms = -1;
        press([this](double ms) { rows_ms = ms; });
        QMetaObject::invokeMethod(app, "login_demo");
        when([this] { return app->property("screen").toInt() == 1 && !app->property("page_loading").toBool(); },
             20000, [this] { after(3000, [this] {
               say("BENCH-ROWS page=0 ms=" + std::to_string(rows_ms));
               rows_page(1);
             }); });
      });
      return;
    }
    if (mode == "still" && app != nullptr) {
      after(2500, [this] {  // the stored-session restore runs at 2.2 s
        still = true;
        QMetaObject::invokeMethod(app, "login_demo");
        when([this] { return app->property("screen").toInt() == 1 && !app->property("page_loading").toBool(); },
             20000, [this] {
               after(3000, [this] {
                 still = false;
                 say("BENCH-STILL frames=" + std::to_string(still_frames) +
                     " changed=" + std::to_string(changed_frames));
                 quit();
               });
             });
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

  // Rows drawn: the frame after a row list of the window was last replaced since the press (a page's answer
  // replaces its lists together when it is applied). Only the row lists count: the busy keys, also a list,
  // change when the press's hold ends, a second after the press.
  void watch_loading() {
    const QMetaObject *mo = app->metaObject();
    auto *relay = new QTimer(app);
    relay->setSingleShot(true);
    relay->setInterval(0);
    const QMetaMethod start = relay->metaObject()->method(relay->metaObject()->indexOfSlot("start()"));
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
      const QMetaProperty p = mo->property(i);
      if (p.hasNotifySignal() && QByteArray(p.typeName()).contains("RowList"))
        QObject::connect(app, p.notifySignal(), relay, start);
    }
    QObject::connect(relay, &QTimer::timeout, app, [this] {
      if (press_at != 0) {
        rows_applied = true;
        QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
      }
    });
  }

  // Notes a press; `next` gets the time to the frame that draws its rows, again for each later replacement.
  void press(std::function<void(double)> next) {
    rows_applied = false;
    on_rows_drawn = std::move(next);
    press_at = now_ns();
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
    last_swap = now_ns();  // from the press, as above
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
  // Ends the session; `next` runs when the login screen has shown for 3 s.
  void logout_then(std::function<void()> next) {
    QMetaObject::invokeMethod(app, "logout");
    when([this] { return app->property("screen").toInt() == 0; }, 10000, [next] { after(3000, next); });
  }

  void big_page(int index) {
    if (index > 9) {
      return logout_then([this] {
        say("BENCH-RSS after-big-session " + memory_kb());
        say_smaps("after-big-session");
        quit();
      });
    }
    rows_ms = -1;
    press([this](double ms) { rows_ms = ms; });
    open_page(index);
    // The cockpit's reload brings the rows it shows already; the other pages' lists are new.
    after(300, [this, index] {
      when([this, index] { return !app->property("page_loading").toBool() && (index == 0 || rows_ms >= 0); }, 20000,
           [this, index] {
        after(3000, [this, index] {
          const long long open = max_gap.exchange(0);
          press_at = 0;
          scroll(lists(), 0, [this, index, open] {
            measuring = false;
            say("BENCH-BIG page=" + std::to_string(index) + " open=" + std::to_string(open / 1000000.0) +
                " scroll=" + std::to_string(max_gap.load() / 1000000.0) + " rows=" + std::to_string(rows_ms));
            big_page(index + 1);
          });
        });
      });
    });
  }

  // Press to rows drawn for page `index` and those after it, frames drawn only as the window asks for them.
  void rows_page(int index) {
    if (index > 9) return quit();
    open_until_drawn(index, 3000, [this, index] {
      say("BENCH-ROWS page=" + std::to_string(index) + " ms=" + std::to_string(rows_ms));
      rows_page(index + 1);
    });
  }

  // Opens page `index` with no frame forced; `next` runs `settle_ms` after its rows are drawn (rows_ms).
  void open_until_drawn(int index, int settle_ms, std::function<void()> next) {
    rows_ms = -1;
    press([this](double ms) { rows_ms = ms; });
    app->setProperty("page_index", index);
    QMetaObject::invokeMethod(app, "reload_page", Q_ARG(int, index));
    // Only the cockpit has a loading flag: the other pages are waited for until their rows are drawn.
    when([this] { return rows_ms >= 0; }, 20000, [this, settle_ms, next] {
      after(settle_ms, [this, next] {
        press_at = 0;
        next();
      });
    });
  }

  // Pages 1 to 3 opened one after the other, each until its rows are drawn; then the memory and the rows the
  // window's row lists hold.
  void work_page(int index) {
    if (index > 3) {
      return after(3000, [this] {
        say("BENCH-RSS work " + memory_kb() + " rows=" + std::to_string(rows_held()));
        say_smaps("work");
        quit();
      });
    }
    open_until_drawn(index, 1000, [this, index] { work_page(index + 1); });
  }

  long long rows_held() const {
    long long rows = 0;
    const QMetaObject *mo = app->metaObject();
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
      const QMetaProperty p = mo->property(i);
      if (!QByteArray(p.typeName()).contains("RowList")) continue;
      if (const QObject *list = p.read(app).value<QObject *>()) rows += list->property("length").toLongLong();
    }
    return rows;
  }

  // The list floor's model (tests/bench/list_floor.cpp), or null in any other program.
  QObject *list_floor_rows() const {
    QQmlEngine *engine = qmlEngine(window);
    if (engine == nullptr) return nullptr;
    auto *rows = engine->rootContext()->contextProperty(QStringLiteral("rows")).value<QObject *>();
    return rows != nullptr && rows->objectName() == QLatin1String("list-floor-rows") ? rows : nullptr;
  }

  // The list floor, driven as the program's pages are. The driver runs each part in a process of its own, so
  // that no part draws rows before another measures them:
  //   BENCH_LIST_HELD (files joined by ':') held together, for the memory per row;
  //   BENCH_LIST_PAGES ("page=file" joined by ','), in the order the program opens its pages, each page's rows
  //   as the program's first open meets them (never drawn in this process, the earlier pages' drawn and scrolled
  //   through): read before the press as the program's worker builds them before its rows reach the view, then
  //   shown with frames forced (the longest gap, the first open), the same rows again (the warm figure), then
  //   scrolling them through;
  //   BENCH_LIST_DRAWN set: each page's rows read at the press and shown, to their first frame with no frame
  //   forced, as the program's press to rows drawn.
  void list_floor(QObject *rows) {
    QObject::connect(rows, SIGNAL(modelReset()), relay_to_rows_applied(), SLOT(start()));
    const char *pages = std::getenv("BENCH_LIST_PAGES");
    const QStringList list = QString::fromUtf8(pages ? pages : "").split(QLatin1Char(','), Qt::SkipEmptyParts);
    after(3000, [this, rows, list] {
      const char *held = std::getenv("BENCH_LIST_HELD");
      if (held == nullptr || *held == '\0') {
        if (std::getenv("BENCH_LIST_DRAWN") != nullptr) return list_drawn(rows, list, 0);
        return list_page(rows, list, 0);
      }
      say("BENCH-RSS list-empty " + memory_kb());
      rows_ms = -1;
      press([this](double ms) { rows_ms = ms; });
      int count = 0;
      QMetaObject::invokeMethod(rows, "load", Q_RETURN_ARG(int, count), Q_ARG(QString, QString::fromUtf8(held)));
      when([this] { return rows_ms >= 0; }, 20000, [this, count] {
        after(3000, [this, count] {
          press_at = 0;
          say("BENCH-RSS list-held " + memory_kb() + " rows=" + std::to_string(count));
          quit();
        });
      });
    });
  }

  QObject *relay_to_rows_applied() {
    auto *relay = new QTimer(window);
    relay->setSingleShot(true);
    relay->setInterval(0);
    QObject::connect(relay, &QTimer::timeout, window, [this] {
      if (press_at != 0) {
        rows_applied = true;
        QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
      }
    });
    return relay;
  }

  // Shows the staged rows with frames forced; `next` gets the longest gap from the press until a second after
  // they are drawn, and the press to that frame.
  void show_staged(QObject *rows, std::function<void(long long, double)> next) {
    max_gap = 0;
    last_swap = now_ns();
    measuring = true;
    rows_ms = -1;
    press([this](double ms) { rows_ms = ms; });
    QMetaObject::invokeMethod(rows, "show");
    QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
    when([this] { return rows_ms >= 0; }, 20000, [this, next] {
      after(1000, [this, next] {
        const long long gap = max_gap.exchange(0);
        press_at = 0;
        next(gap, rows_ms);
      });
    });
  }

  void list_page(QObject *rows, const QStringList &pages, int k) {
    if (k >= pages.size()) return quit();
    const QString page = pages[k].section(QLatin1Char('='), 0, 0), file = pages[k].section(QLatin1Char('='), 1);
    QMetaObject::invokeMethod(rows, "stage", Q_ARG(QString, file));
    show_staged(rows, [this, rows, pages, k, page, file](long long open, double drawn) {
      measuring = false;
      QMetaObject::invokeMethod(rows, "clear");
      after(500, [this, rows, pages, k, page, file, open, drawn] {
        QMetaObject::invokeMethod(rows, "stage", Q_ARG(QString, file));
        show_staged(rows, [this, rows, pages, k, page, open, drawn](long long warm, double) {
          scroll(lists(), 0, [this, rows, pages, k, page, open, drawn, warm] {
            measuring = false;
            say("BENCH-LIST page=" + page.toStdString() + " open=" + std::to_string(open / 1000000.0) +
                " warm=" + std::to_string(warm / 1000000.0) + " scroll=" + std::to_string(max_gap.load() / 1000000.0) +
                " rows=" + std::to_string(drawn));
            QMetaObject::invokeMethod(rows, "clear");
            after(500, [this, rows, pages, k] { list_page(rows, pages, k + 1); });
          });
        });
      });
    });
  }

  void list_drawn(QObject *rows, const QStringList &pages, int k) {
    if (k >= pages.size()) return quit();
    const QString page = pages[k].section(QLatin1Char('='), 0, 0), file = pages[k].section(QLatin1Char('='), 1);
    rows_ms = -1;
    press([this](double ms) { rows_ms = ms; });
    QMetaObject::invokeMethod(rows, "load", Q_ARG(QString, file));
    when([this] { return rows_ms >= 0; }, 20000, [this, rows, pages, k, page] {
      press_at = 0;
      say("BENCH-LIST-DRAWN page=" + page.toStdString() + " drawn=" + std::to_string(rows_ms));
      after(1000, [this, rows, pages, k] {
        QMetaObject::invokeMethod(rows, "clear");
        after(500, [this, rows, pages, k] { list_drawn(rows, pages, k + 1); });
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

  // The cockpit with each skin that has a picture, then the first skin again.
  void shot_skins(int index, std::function<void()> next) {
    if (index > 3) {
      app->setProperty("skin_index", 0);
      return after(1500, next);
    }
    app->setProperty("skin_index", index);
    after(1500, [this, index, next] {
      shot("cockpit-skin-" + std::to_string(index));
      shot_skins(index + 1, next);
    });
  }

  void shot_page(int index, std::function<void()> next) {
    app->setProperty("page_index", index);
    QMetaObject::invokeMethod(app, "reload_page", Q_ARG(int, index));
    after(2500, [this, index, next] {  // the sample platform answers within milliseconds
      shot("page-" + std::to_string(index));
      next();
    });
  }

  // BENCH_HARD_EXIT=1: ends without tearing down, so a heap profiler sees what was live at that moment as leaked.
  void quit() {
    if (std::getenv("BENCH_HARD_EXIT") != nullptr) std::_Exit(0);
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
};

void install_probe() {
  auto *probe = new Probe;
  const char *mode = std::getenv("BENCH_MODE");
  probe->mode = mode ? mode : "startup";
  qApp->installEventFilter(probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install_probe)
