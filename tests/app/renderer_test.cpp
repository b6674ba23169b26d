#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ent-app/main/startup/renderer.h"

namespace vestria {
namespace {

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
    EXPECT_EQ(asked, c.asks_driver ? 1 : 0) << c.what;
  }
}

} // namespace
} // namespace vestria
