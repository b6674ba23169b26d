#include "ent-app/main/startup/renderer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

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

// One round trip on the toolkit's own connection; loads no GL library.
std::optional<bool> x_server_has_hardware_path() {
  auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return std::nullopt;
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

} // namespace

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

Renderer choose_renderer() {
  RendererFacts facts;
  facts.user_choice = env_set("QT_QUICK_BACKEND") || env_set("QSG_RHI_BACKEND");
  facts.forced_software = env_on("LIBGL_ALWAYS_SOFTWARE");
  if (!facts.user_choice && !facts.forced_software) facts.display_has_hardware_path = x_server_has_hardware_path();
  facts.gl_renderer = tiny_context_renderer;
  const Renderer renderer = decide_renderer(facts);
  // Where a software rasteriser stands in for GL, Qt Quick's own renderer draws the same with far less: it
  // compiles no shaders on the CPU and keeps no driver buffers.
  if (renderer == Renderer::Software) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  if (renderer == Renderer::OpenGL) QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  return renderer;
}

} // namespace vestria
