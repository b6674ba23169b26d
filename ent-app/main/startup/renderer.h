// Which scene graph renderer the window draws with: chosen once at start-up, before the first window exists.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vestria {

enum class Renderer {
  UserChoice,  // QT_QUICK_BACKEND or QSG_RHI_BACKEND is set: the toolkit follows it
  Software,    // Qt Quick's own software renderer
  OpenGL,      // the toolkit's default, through the GL driver
};

// Whether a GL_RENDERER string names a software rasteriser (Mesa llvmpipe, softpipe, swrast).
bool is_software_rasteriser(std::string_view gl_renderer);

// What the machine offers, as far as the choice needs it.
struct RendererFacts {
  bool user_choice = false;      // the renderer is named in the environment
  bool forced_software = false;  // LIBGL_ALWAYS_SOFTWARE: Mesa draws in software whatever the device
  // On X: whether the server offers a way for a hardware GL driver to reach it (DRI3, DRI2, NVIDIA's GLX).
  // Without one, GL can only be a software rasteriser. Unset elsewhere.
  std::optional<bool> display_has_hardware_path;
  // The GL_RENDERER string of a tiny context, empty when none could be made; asked only when the rest leaves the
  // question open (it loads the driver).
  std::function<std::string()> gl_renderer;
};

Renderer decide_renderer(const RendererFacts &facts);

// What this process's environment and display say; the GL question goes to a short-lived child (the program
// started again with kRendererQuestionArg), so the driver it loads goes away with it.
RendererFacts renderer_facts_here();

// The hidden argument that makes the program only answer the GL question: it prints a tiny context's
// GL_RENDERER and ends. Every program that calls choose_renderer() answers it first thing in main().
inline constexpr char kRendererQuestionArg[] = "--vestria-gl-renderer";
bool is_renderer_question(int argc, char **argv);
[[noreturn]] void answer_renderer_question();

// `program` started with kRendererQuestionArg: its answer, or empty when it gives none within `wait_ms`, fails
// or crashes (it is then ended).
std::string gl_renderer_from_child(const char *program, int wait_ms);

// Asks the GL question of a child before the toolkit starts, where the environment leaves it open and the X
// server offers a hardware path, so that its answer comes while the toolkit starts; choose_renderer() hears it.
// The server is asked on a thread of its own, beside the toolkit's start.
void ask_gl_question_early();

// Whether choose_renderer() will wait for the answer to the GL question asked early.
bool renderer_answer_pending();

// Looks at the machine, decides, and sets the toolkit's graphics API for the windows made from now on.
Renderer choose_renderer();

} // namespace vestria
