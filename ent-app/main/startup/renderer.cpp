#include "ent-app/main/startup/renderer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

extern char **environ;

namespace vestria {
namespace {

bool env_set(const char *name) {
  const char *v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// Mesa reads any value but "0" and "false" as on.
bool env_on(const char *name) {
  const char *v = std::getenv(name);
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
}

// One round trip; loads no GL library.
bool has_hardware_path(xcb_connection_t *connection) {
  const char *const names[] = {"DRI3", "DRI2", "NV-GLX"};
  xcb_query_extension_cookie_t cookies[3];
  for (int i = 0; i < 3; ++i)
    cookies[i] = xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
  bool any = false;
  for (const xcb_query_extension_cookie_t &cookie : cookies) {
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
    if (reply != nullptr && reply->present) any = true;
    std::free(reply);
  }
  return any;
}

// On the toolkit's own connection.
std::optional<bool> x_server_has_hardware_path() {
  auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return std::nullopt;
  return has_hardware_path(connection);
}

bool renderer_named() { return env_set("QT_QUICK_BACKEND") || env_set("QSG_RHI_BACKEND"); }
bool software_forced() { return env_on("LIBGL_ALWAYS_SOFTWARE"); }

std::string tiny_context_renderer() {
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto *text = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
  std::string renderer = text != nullptr ? text : "";
  context.doneCurrent();
  return renderer;
}

// Long enough for a software rasteriser's first context on a busy machine; a driver that takes longer is
// treated as none.
constexpr int kRendererAnswerWaitMs = 3000;

// A GL driver, once loaded, stays mapped with everything it brought (Mesa's LLVM alone is tens of megabytes),
// even where the window then draws without it: the question goes to a child. Started afresh rather than
// forked: the toolkit's threads may run here already.
struct Question {
  pid_t pid = -1;
  int out = -1;
};

std::optional<Question> start_question(const char *program, char *const *env = environ) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // The driver's own complaints belong to a question, not to the program's output.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string name = program;
  char question[sizeof(kRendererQuestionArg)];
  std::memcpy(question, kRendererQuestionArg, sizeof(question));
  char *argv[] = {name.data(), question, nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program, &actions, nullptr, argv, env);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  return Question{pid, out[0]};
}

// Waits at most `wait_ms` for the child's answer, then ends it; empty unless it answered and ended well.
std::string answer_of(const Question &q, int wait_ms) {
  std::string answer;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{q.out, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(q.out, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = n == 0;
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(n));
    if (answer.size() > 4096) break;
  }
  ::close(q.out);
  if (!ended) ::kill(q.pid, SIGKILL);
  int status = 0;
  while (::waitpid(q.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

// The question asked before the toolkit started, while it starts, and the connection that asked the server; set by
// the asker, read once it has ended.
std::optional<Question> g_early_question;
xcb_connection_t *g_early_connection = nullptr;
std::thread g_early_asker;

void wait_for_early_asker() {
  if (g_early_asker.joinable()) g_early_asker.join();
}

std::string gl_renderer_of_this_program() {
  wait_for_early_asker();
  if (g_early_question) {
    const Question q = *g_early_question;
    g_early_question.reset();
    return answer_of(q, kRendererAnswerWaitMs);
  }
  const std::optional<Question> q = start_question("/proc/self/exe");
  return q ? answer_of(*q, kRendererAnswerWaitMs) : std::string();
}

} // namespace

std::string gl_renderer_from_child(const char *program, int wait_ms) {
  const std::optional<Question> q = start_question(program);
  return q ? answer_of(*q, wait_ms) : std::string();
}

void ask_gl_question_early() {
  if (renderer_named() || software_forced() || g_early_asker.joinable() || g_early_connection != nullptr) return;
  // Only where the toolkit will surely draw on this X server: the choice itself asks its own connection again.
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  const bool xcb = platform != nullptr && *platform != '\0' ? std::strncmp(platform, "xcb", 3) == 0
                                                             : !env_set("WAYLAND_DISPLAY");
  if (!xcb || !env_set("DISPLAY")) return;
  // A round trip to the server and perhaps a child's start, beside the toolkit's own start. The asker reads no
  // environment: the start-up may change it meanwhile.
  struct Copies {
    std::string display;
    std::vector<std::string> env;
    std::vector<char *> envp;
  };
  auto copies = std::make_shared<Copies>();
  copies->display = std::getenv("DISPLAY");
  for (char **e = environ; *e != nullptr; ++e) copies->env.emplace_back(*e);
  for (std::string &e : copies->env) copies->envp.push_back(e.data());
  copies->envp.push_back(nullptr);
  const auto ask = [copies] {
    // Kept until the toolkit's own connection is open: an X server that loses its last client resets, and the
    // toolkit would wait for that.
    g_early_connection = xcb_connect(copies->display.c_str(), nullptr);
    const bool hardware = xcb_connection_has_error(g_early_connection) == 0 && has_hardware_path(g_early_connection);
    if (hardware) g_early_question = start_question("/proc/self/exe", copies->envp.data());
  };
  try {
    g_early_asker = std::thread(ask);
  } catch (const std::system_error &) {
    ask();
  }
}

bool is_software_rasteriser(std::string_view gl_renderer) {
  std::string lower(gl_renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char *name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

Renderer decide_renderer(const RendererFacts &facts) {
  if (facts.user_choice) return Renderer::UserChoice;
  if (facts.forced_software) return Renderer::Software;
  if (facts.display_has_hardware_path == false) return Renderer::Software;
  const std::string renderer = facts.gl_renderer ? facts.gl_renderer() : std::string();
  // No context at all: the toolkit would fall back to software anyway, after a failed GL start.
  if (renderer.empty() || is_software_rasteriser(renderer)) return Renderer::Software;
  return Renderer::OpenGL;
}

bool is_renderer_question(int argc, char **argv) {
  return argc == 2 && std::strcmp(argv[1], kRendererQuestionArg) == 0;
}

void answer_renderer_question() {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
  int argc = 1;
  char name[] = "vestria-renderer-question";
  char *argv[] = {name, nullptr};
  std::string renderer;
  {
    QGuiApplication app(argc, argv);
    renderer = tiny_context_renderer();
  }
  std::printf("%s\n", renderer.c_str());
  std::fflush(stdout);
  // Nothing to tidy: the driver's teardown and the leak check at exit are the parent's business, not the child's.
  std::_Exit(renderer.empty() ? 1 : 0);
}

RendererFacts renderer_facts_here() {
  RendererFacts facts;
  facts.user_choice = renderer_named();
  facts.forced_software = software_forced();
  if (!facts.user_choice && !facts.forced_software) facts.display_has_hardware_path = x_server_has_hardware_path();
  facts.gl_renderer = gl_renderer_of_this_program;
  return facts;
}

bool renderer_answer_pending() {
  wait_for_early_asker();
  return g_early_question.has_value();
}

Renderer choose_renderer() {
  wait_for_early_asker();
  const Renderer renderer = decide_renderer(renderer_facts_here());
  // Asked early and not needed after all (the toolkit's display offers no hardware path): it goes unheard.
  if (g_early_question) {
    (void)answer_of(*g_early_question, 0);
    g_early_question.reset();
  }
  if (g_early_connection != nullptr) {
    xcb_disconnect(g_early_connection);
    g_early_connection = nullptr;
  }
  // Where a software rasteriser stands in for GL, Qt Quick's own renderer draws the same with far less: it
  // compiles no shaders on the CPU and keeps no driver buffers.
  if (renderer == Renderer::Software) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  if (renderer == Renderer::OpenGL) QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  return renderer;
}

} // namespace vestria
