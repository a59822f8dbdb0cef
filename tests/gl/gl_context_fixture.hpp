#pragma once

#include "core/graphics/graphics.hpp"
#include "core/graphics/graphics_hooks.hpp"
#include "core/graphics/shader_library.hpp"
#include "support/temp_home.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvale::testing {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c);

// Channels within a few steps of each other, for blends and filtered samples.
::testing::AssertionResult near_colour(const Rgba& actual, const Rgba& expected, int tolerance = 3);

// A hidden GLFW window with a 4.3 core debug context standing in for the game's
// window. Each presented frame is read back before the swap.
class HiddenWindow : public RenderSurface {
 public:
  static constexpr int size = 64;

  HiddenWindow();
  ~HiddenWindow() override;

  void swap_buffers() override;
  SurfaceSize drawable_size() const override;

  // A pixel of the last presented frame; (0, 0) is the bottom left.
  Rgba pixel(int x, int y) const;
  // The pixel under a world position (window height 1.0, origin at the centre).
  Rgba at(float x, float y) const;
  const std::vector<uint8_t>& frame() const { return frame_; }
  int swaps() const { return swaps_; }

 private:
  GLFWwindow* window_ = nullptr;
  std::vector<uint8_t> frame_;
  int swaps_ = 0;
};

// Writes an RGBA picture as PNG; rows from the top.
void write_png(const std::filesystem::path& file, int width, int height, const std::vector<Rgba>& pixels);

// Every GL test: a temporary home, a fresh renderer on the shared hidden window,
// textures read from a temporary art folder, and the test shaders at hand.
class GlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Reads fixture shader files "shaders/<file>.v.glsl" etc. into a shader description.
  static Shader shader_from_fixture(const std::string& name, const std::string& vertex, const std::string& fragment,
                                    const std::string& geometry = "");
  // Registers the test shaders under the required names.
  void load_standard_shaders();
  void load_fixture_library();
  // A one-colour picture in the art folder.
  void make_texture(const std::string& name, Rgba colour, int width = 1, int height = 1);
  // Clears to opaque black, as the engine does before systems draw.
  static void clear_frame();

  static HiddenWindow* window;
  std::unique_ptr<TempHome> home;
  std::shared_ptr<Graphics> graphics;
  std::filesystem::path art;
};

inline constexpr Rgba black{0, 0, 0, 255};
inline constexpr Rgba red{255, 0, 0, 255};
inline constexpr Rgba green{0, 255, 0, 255};
inline constexpr Rgba blue{0, 0, 255, 255};
inline constexpr Rgba white{255, 255, 255, 255};
inline constexpr Rgba magenta{255, 0, 255, 255};
inline constexpr Rgba yellow{255, 255, 0, 255};

}  // namespace Corvale::testing
