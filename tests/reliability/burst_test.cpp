// The real window under 10,000-row pages, driven the way an impatient user and a failing platform would: bursts
// of hub keys and header clicks, page switches through the hub search, resizes, faults flipping, the platform
// going away and coming back, logins and logouts. The window survives every round and prints no QML warning (the
// test program fails on one), and what it holds does not grow with the rounds.
// VESTRIA_SOAK_SECONDS=N repeats the rounds for N seconds and prints the descriptors and memory per round.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/startup/callbacks.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

using test::wait_until;

int open_descriptors() { return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot).size()); }

// The open descriptors by what they are: "socket:N" (N its inode), "pipe", "anon_inode:[eventfd]", a file's path.
std::vector<std::string> descriptor_kinds() {
  std::vector<std::string> kinds;
  for (const QString &fd : QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot)) {
    char target[512];
    const ssize_t n = ::readlink(("/proc/self/fd/" + fd).toUtf8().constData(), target, sizeof target - 1);
    if (n <= 0) continue;
    std::string kind(target, static_cast<std::size_t>(n));
    if (kind.rfind("socket:[", 0) == 0) kind = "socket:" + kind.substr(8, kind.size() - 9);
    else if (kind.rfind("pipe:", 0) == 0) kind = "pipe";
    kinds.push_back(kind);
  }
  return kinds;
}

// The inodes of this process's TCP sockets whose local (`local` true) or remote port is `port`: the platform's
// own ends of its connections and its listener, or the client's connections to it.
std::set<std::string> sockets_on(int port, bool local) {
  std::set<std::string> out;
  for (const char *table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    QFile f(table);
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray &line : f.readAll().split('\n').mid(1)) {
      const QList<QByteArray> cols = line.simplified().split(' ');
      if (cols.size() < 10) continue;
      if (cols[local ? 1 : 2].split(':').value(1).toInt(nullptr, 16) == port) out.insert(cols[9].toStdString());
    }
  }
  return out;
}

// What a login cycle may leave open in the program: descriptors other than sockets, its sockets (the in-process
// platform's own ends left out: they come and go with the platform's threads), and of them its connections to
// the platform.
struct Held {
  int others = 0;
  int sockets = 0;
  int client = 0;
};

Held held_descriptors(int port) {
  const std::set<std::string> platform = sockets_on(port, true);
  const std::set<std::string> client = sockets_on(port, false);
  Held held;
  for (const std::string &kind : descriptor_kinds()) {
    if (kind.rfind("socket:", 0) != 0) {
      ++held.others;
    } else if (platform.count(kind.substr(7)) == 0) {
      ++held.sockets;
      if (client.count(kind.substr(7)) != 0) ++held.client;
    }
  }
  return held;
}

// Resident anonymous memory in kB (the heap; file pages such as fonts come and go with the page cache).
long anonymous_kb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').first().toLong();
  }
  return 0;
}

double soak_seconds() { return qEnvironmentVariableIntValue("VESTRIA_SOAK_SECONDS"); }

class Bursts : public test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    port_ = platform_->port();
    platform_->set_list_rows(10000);
    test::use_state_client(platform_->base_url());
    root_ = std::make_unique<test::RootWindow>(QSize(1440, 900));
    ASSERT_NE(root_->window(), nullptr);
    install_callbacks(root_->app());
    root_->window()->requestActivate();
  }
  void TearDown() override {
    restart_platform();
    root_.reset();
    delete &App::instance();
  }

  App &app() { return root_->app(); }
  void type(const QString &text) {
    for (const QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, root_->window(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }

  bool log_in() {
    if (app().screen() == ScreenId::Workspace) return true;
    app().login_demo();
    return wait_until([this] { return app().screen() == ScreenId::Workspace; }, 60000);
  }
  bool log_out() {
    app().logout();
    return wait_until([this] { return app().screen() == ScreenId::Login; }, 60000);
  }

  // The platform process ends: every open connection drops and new ones are refused.
  void kill_platform() {
    platform_->stop();
    killed_ = true;
  }
  void restart_platform() {
    if (!killed_) return;
    killed_ = false;
    ASSERT_EQ(platform_->start(port_), port_);
  }

  // Keys 8 ms apart into the hub's search field: a page opened and the search cleared several times over.
  void key_burst() {
    QQuickItem *field = root_->find("navSearchInput");
    ASSERT_NE(field, nullptr);
    test::click(field);
    type(QStringLiteral("知"));
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                              Qt::Key_Up, Qt::Key_Up, Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return,
                              Qt::Key_Escape, Qt::Key_Down, Qt::Key_Return}) {
      QTest::keyClick(root_->window(), key);
      QTest::qWait(8);
    }
  }
  // Twelve clicks 30 ms apart on the header's refresh.
  void click_burst() {
    QQuickItem *refresh = root_->find("refreshButtonArea");
    ASSERT_NE(refresh, nullptr);
    for (int i = 0; i < 12; ++i) {
      test::click(refresh);
      QTest::qWait(30);
    }
  }
  // A page through the hub search: its title typed, then Return.
  void search_page(const QString &text) {
    QQuickItem *field = root_->find("navSearchInput");
    ASSERT_NE(field, nullptr);
    test::click(field);
    QTest::keyClick(root_->window(), Qt::Key_Escape);
    type(text);
    QTest::keyClick(root_->window(), Qt::Key_Down);
    QTest::keyClick(root_->window(), Qt::Key_Return);
  }
  // Until the loads the round started are through and every view has made its rows. The twelve refreshes of a
  // round each fetch 10,000 rows in turn: on a loaded machine under the sanitizers that takes minutes.
  void settle() {
    EXPECT_TRUE(wait_until([this] { return !app().page_loading(); }, 480000));
    EXPECT_TRUE(test::wait_until_laid_out(root_->window(), 120000));
    // What the rows let go of is freed: a collection meets every object the round left behind.
    qmlEngine(root_->window())->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // One round as the user and the platform played it: `round` picks the faults and the window size.
  void round(int round) {
    platform_->reset();
    platform_->set_list_rows(10000);
    if (round % 2 == 1) {
      // Every answer a bad gateway, or cut off in the middle of its body.
      sample::Fault f;
      f.path = "*";
      if (round % 4 == 1) {
        f.status = 502;
        f.body = "<html>bad gateway</html>";
        f.content_type = "text/html";
      } else {
        f.drop_after = 4096;
      }
      platform_->set_fault(f);
    }
    search_page(round % 3 == 0 ? QStringLiteral("知识") : QStringLiteral("成员"));
    ASSERT_TRUE(root_->resize(round % 2 == 0 ? QSize(1280, 800) : QSize(1440, 900)));
    const bool killed = round % 3 == 2;
    if (killed) kill_platform();
    key_burst();
    click_burst();
    if (killed) restart_platform();
    settle();
  }

  std::unique_ptr<test::RootWindow> root_;
  int port_ = 0;
  bool killed_ = false;
};

// The rounds that ended the program: the window is still there after them, showing a page.
TEST_F(Bursts, KeyAndClickBurstsWithThePlatformGoneLeaveTheWindowWhole) {
  ASSERT_TRUE(log_in());
  const auto start = std::chrono::steady_clock::now();
  const double seconds = soak_seconds();
  for (int i = 0; seconds > 0 ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                                    seconds
                              : i < 3;
       ++i) {
    SCOPED_TRACE(i);
    round(i);
    if (HasFatalFailure()) return;
    if (seconds > 0) std::printf("round %d: %d descriptors, %ld kB anonymous\n", i, open_descriptors(), anonymous_kb());
    if (app().screen() != ScreenId::Workspace) {
      ASSERT_TRUE(log_in());
    }
  }
  EXPECT_EQ(app().screen(), ScreenId::Workspace);
}

// Logins and logouts with every page opened on 10,000 rows between them, and the platform failing and going away
// in some: back at the login screen, the program holds no more than after the first cycles.
// VESTRIA_SOAK_CYCLES=N runs N cycles and prints the descriptors and memory after each.
TEST_F(Bursts, LoginCyclesUnderFaultsKeepDescriptorsFlat) {
  // The first cycles open what the program keeps for good (the renderer's files, the pool's first connections);
  // the cycles after them are judged.
  constexpr int kFirst = 3;
  const int cycles = qEnvironmentVariableIsSet("VESTRIA_SOAK_CYCLES") ? qEnvironmentVariableIntValue("VESTRIA_SOAK_CYCLES")
                                                                       : kFirst + 3;
  ASSERT_GT(cycles, kFirst);
  std::vector<Held> after;
  for (int i = 0; i < cycles; ++i) {
    SCOPED_TRACE(i);
    platform_->reset();
    platform_->set_list_rows(10000);
    ASSERT_TRUE(log_in());
    for (const Page &page : page_table()) {
      if (i % 2 == 1 && page.index % 3 == 0) {
        sample::Fault f;
        f.path = "*";
        f.status = 502;
        f.times = 2;
        platform_->set_fault(f);
      }
      app().set_page_index(page.index);
      refresh_page(app(), page.index);
      settle();
    }
    if (i % 3 == 2) {
      kill_platform();
      click_burst();
      settle();
      restart_platform();
    }
    ASSERT_TRUE(log_out());
    settle();
    after.push_back(held_descriptors(port_));
    if (qEnvironmentVariableIsSet("VESTRIA_SOAK_CYCLES"))
      std::printf("cycle %d: %d other descriptors, %d sockets (%d to the platform), %ld kB anonymous\n", i,
                  after.back().others, after.back().sockets, after.back().client, anonymous_kb());
  }
  Held most;
  for (int i = 0; i < kFirst; ++i) {
    most.others = std::max(most.others, after[i].others);
    most.sockets = std::max(most.sockets, after[i].sockets);
  }
  for (int i = kFirst; i < cycles; ++i) {
    SCOPED_TRACE(i);
    // Files, pipes and event descriptors: not one more than the first cycles held.
    EXPECT_LE(after[i].others, most.others);
    // The pool keeps a bounded number of connections; which of them are open moves with the moment.
    EXPECT_LE(after[i].sockets, most.sockets + 3);
  }
}

} // namespace
} // namespace vestria
