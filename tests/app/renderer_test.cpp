/*
 * Checks how the start-up chooses between software drawing, OpenGL and a renderer the user has
 * named. The facts are gathered in RendererFacts and judged by decide_renderer, whose question to
 * the GL driver is a callback, so the tests can answer it themselves and count how often it is
 * asked. The facts come first from a table and then from real environment variables. The last test
 * runs shell scripts in place of the child process that puts the question to the driver.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

#include "ent-app/main/startup/renderer.h"

namespace vestria {
namespace {

// The name is matched in any letter case and anywhere in the text. An empty name does not count as
// software here; that no context means software drawing is left to decide_renderer, as its table
// below shows.
TEST(Renderer, SoftwareRasterisersAreKnownByTheirGlName) {
  struct Case {
    const char *renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},  // LLVM alone is no sign
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"virgl (Intel(R) HD Graphics)", false},
      {"", false},
  };
  for (const Case &c : cases) EXPECT_EQ(is_software_rasteriser(c.renderer), c.software) << c.renderer;
}

// The tiny context loads the GL driver: it is made only where nothing cheaper answered.
TEST(Renderer, ChoiceFollowsTheMachineAndAsksTheDriverOnlyWhenNeeded) {
  struct Case {
    const char *what;
    bool user_choice;
    bool forced_software;
    // Three states: true or false where an X server answered, and empty where there is none, which
    // leaves the decision to the driver.
    std::optional<bool> hardware_path;
    const char *gl_renderer;
    Renderer expected;
    bool asks_driver;
  };
  const Case cases[] = {
      {"user's choice wins", true, true, false, "llvmpipe", Renderer::UserChoice, false},
      {"Mesa told to draw in software", false, true, true, "Mesa Intel(R) UHD", Renderer::Software, false},
      {"X server without a hardware path", false, false, false, "Mesa Intel(R) UHD", Renderer::Software, false},
      {"X server with DRI, llvmpipe behind it", false, false, true, "llvmpipe (LLVM 15)", Renderer::Software, true},
      {"X server with DRI and a hardware driver", false, false, true, "Mesa Intel(R) UHD", Renderer::OpenGL, true},
      {"no X, hardware driver", false, false, std::nullopt, "AMD Radeon RX 6600", Renderer::OpenGL, true},
      {"no X, no context at all", false, false, std::nullopt, "", Renderer::Software, true},
  };
  for (const Case &c : cases) {
    // The rows fix the order of precedence. The first has a forced switch, no hardware path and
    // llvmpipe all against it and still gives UserChoice; the second is forced to software
    // although the path and the driver are both good.
    int asked = 0;
    RendererFacts facts;
    facts.user_choice = c.user_choice;
    facts.forced_software = c.forced_software;
    facts.display_has_hardware_path = c.hardware_path;
    facts.gl_renderer = [&asked, &c] {
      ++asked;
      return std::string(c.gl_renderer);
    };
    EXPECT_EQ(decide_renderer(facts), c.expected) << c.what;
    // The exact count also rules out asking twice, since each question would load the driver
    // again.
    EXPECT_EQ(asked, c.asks_driver ? 1 : 0) << c.what;
  }
}

// The environment's say: a renderer named there is the toolkit's to follow, and Mesa's own switch to software
// counts as on for any value but "0" and "false". Nothing set here reaches the driver question.
TEST(Renderer, EnvironmentNamesOrForcesTheRenderer) {
  struct Case {
    const char *what;
    // Unset and empty are separate inputs, although the rows expect the same result from both.
    const char *quick_backend;  // nullptr: unset
    const char *rhi_backend;
    const char *always_software;
    Renderer expected;
    bool asks_driver;
  };
  const Case cases[] = {
      {"nothing set", nullptr, nullptr, nullptr, Renderer::OpenGL, true},
      {"Qt Quick backend named", "software", nullptr, nullptr, Renderer::UserChoice, false},
      {"RHI backend named", nullptr, "opengl", nullptr, Renderer::UserChoice, false},
      {"named backend wins over Mesa's switch", "software", nullptr, "1", Renderer::UserChoice, false},
      {"empty backend names nothing", "", "", nullptr, Renderer::OpenGL, true},
      {"Mesa's switch on", nullptr, nullptr, "1", Renderer::Software, false},
      {"Mesa's switch on by any word", nullptr, nullptr, "true", Renderer::Software, false},
      {"Mesa's switch off by 0", nullptr, nullptr, "0", Renderer::OpenGL, true},
      {"Mesa's switch off by false", nullptr, nullptr, "false", Renderer::OpenGL, true},
      {"Mesa's switch empty", nullptr, nullptr, "", Renderer::OpenGL, true},
  };
  const char *const names[] = {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "LIBGL_ALWAYS_SOFTWARE"};
  // Copies, because the text that getenv points to may change or go once setenv or unsetenv is
  // called.
  std::optional<std::string> kept[3];
  for (int i = 0; i < 3; ++i)
    if (const char *v = std::getenv(names[i])) kept[i] = v;
  for (const Case &c : cases) {
    const char *values[] = {c.quick_backend, c.rhi_backend, c.always_software};
    // Each case sets or unsets all three variables, so none carries over from the case before.
    for (int i = 0; i < 3; ++i) {
      if (values[i] == nullptr) ::unsetenv(names[i]);
      else ::setenv(names[i], values[i], 1);
    }
    // Read after the variables are set, since the facts are taken from the environment at this
    // call.
    RendererFacts facts = renderer_facts_here();
    int asked = 0;
    // The real question is replaced before the decision, so no driver is loaded and the answer is
    // a hardware name on any machine. A Software result can then come only from the other facts.
    facts.gl_renderer = [&asked] {
      ++asked;
      return std::string("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
    };
    EXPECT_EQ(decide_renderer(facts), c.expected) << c.what;
    EXPECT_EQ(asked, c.asks_driver ? 1 : 0) << c.what;
  }
  // A variable that was unset at the start is unset again and not left empty.
  for (int i = 0; i < 3; ++i) {
    if (kept[i]) ::setenv(names[i], kept[i]->c_str(), 1);
    else ::unsetenv(names[i]);
  }
}

// The driver question goes to a child, and whatever becomes of the child, the program gets an answer or none
// and goes on: one that hangs is ended when the wait is over, one that crashes or fails answers nothing.
TEST(Renderer, DriverQuestionAnswersOnlyWhatAChildThatEndedWellSaid) {
  struct Case {
    const char *what;
    const char *script;
    // The hanging scripts get 50 ms to keep the test short. The others get ten minutes, so that a
    // slow machine cannot turn an answer, a crash or a failure into a timeout.
    int wait_ms;
    const char *answer;
  };
  // The first script exits with 3 unless its first argument is the expected option, so it also
  // proves that the option is passed. The answer comes back without echo's line end. In the last
  // three rows a name was already printed and must still be thrown away. With exec, sleep takes
  // the shell's place, so ending the child leaves no sleep behind.
  const Case cases[] = {
      {"answers", "test \"$1\" = --vestria-gl-renderer || exit 3; echo 'llvmpipe (LLVM 15.0.6, 256 bits)'", 600000,
       "llvmpipe (LLVM 15.0.6, 256 bits)"},
      {"hangs before answering", "exec sleep 600", 50, ""},
      {"answers, then hangs", "echo llvmpipe; exec sleep 600", 50, ""},
      {"crashes", "echo llvmpipe; kill -SEGV $$", 600000, ""},
      {"fails", "echo llvmpipe; exit 1", 600000, ""},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case &c : cases) {
    const QString path = dir.filePath(QStringLiteral("child"));
    // A new file for each case, so no script or permission is left from the one before.
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
    // Closed before it is run: the text may still be in the buffer, and Linux refuses to execute a
    // file that is open for writing.
    file.close();
    // The execute permission and the "#!/bin/sh" line are what let the path be started directly as
    // a program.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The temporary byte array lives until the whole expression ends, so the pointer stays valid
    // during the call.
    EXPECT_EQ(gl_renderer_from_child(path.toLocal8Bit().constData(), c.wait_ms), c.answer) << c.what;
  }
}

} // namespace
} // namespace vestria
