// The size rule on the processor (picture_size, frame_pixels, drawn_box) against what
// the engine's own "default" and "sprite" shaders draw: layout checks trust the first
// to know where the second puts a picture.
#include "core/graphics/picture_size.hpp"
#include "core/graphics/sprite_draw.hpp"
#include "gl/gl_context_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Corvale::testing {
namespace {

struct SizeCase {
  const char* label;
  bool sheet;
  int width, height;          // the picture's pixels
  int columns, total_frames;  // sheets only
  Vector2D scale;             // a sheet's scale is one number: x
  float rotation;
  Vector2D position;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.label; }

class PictureSizeTest : public GlTest, public ::testing::WithParamInterface<SizeCase> {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    const std::string shaders = std::string(CORVALE_FIXTURES_DIR) + "/../../data/engine/shaders";
    load_shader_functions(PathRoot::none, shaders + "/functions");
    for (const char* name : {"default", "sprite"}) {
      Shader shader;
      shader.name = name;
      shader.file_name = name;
      shader.path = shaders + "/";
      shader.vertex_source = filesystem::read_text(PathRoot::none, shaders + "/" + name + ".v.glsl");
      shader.fragment_source = filesystem::read_text(PathRoot::none, shaders + "/" + name + ".f.glsl");
      graphics->load_shader(std::move(shader));
    }
    graphics->load_shader(shader_from_fixture("debug", "lines", "lines"));
  }

  // The drawn extent along the row or column through the world point: the first and
  // last pixel centres that are not the cleared black, in world units.
  struct Span {
    float low, high;
  };
  std::optional<Span> span(bool across, float fixed) const {
    const int size = HiddenWindow::size;
    const int line = static_cast<int>((fixed + 0.5f) * static_cast<float>(size));
    std::optional<int> first, last;
    for (int i = 0; i < size; ++i) {
      const Rgba c = across ? window->pixel(i, line) : window->pixel(line, i);
      if (c == black) continue;
      if (!first) first = i;
      last = i;
    }
    if (!first) return std::nullopt;
    const auto world = [size](int pixel) { return static_cast<float>(pixel) / static_cast<float>(size) - 0.5f; };
    // A pixel is drawn when its centre lies inside, so an edge lies within a pixel of it.
    return Span{world(*first), world(*last + 1)};
  }
};

TEST_P(PictureSizeTest, TheShadersDrawThePictureOverTheBoxTheRuleGives) {
  const SizeCase& c = GetParam();
  make_texture("picture.png", white, c.width, c.height);
  const Vector2D pixels{static_cast<float>(c.width), static_cast<float>(c.height)};
  Vector2D size;
  clear_frame();
  if (c.sheet) {
    size = picture_size({c.scale.x, c.scale.x}, frame_pixels(pixels, c.columns, c.total_frames));
    SheetDraw draw;
    draw.texture = "picture.png";
    draw.filter = gl_nearest;
    draw.position = c.position;
    draw.scale = {c.scale.x, c.scale.x};
    draw.columns = c.columns;
    draw.total_frames = c.total_frames;
    draw.rotation = c.rotation;
    graphics->draw_sprite(draw);
  } else {
    size = picture_size(c.scale, pixels);
    TexturedDraw draw;
    draw.texture = "picture.png";
    draw.filter = gl_nearest;
    draw.position = c.position;
    draw.scale = c.scale;
    draw.rotation = c.rotation;
    graphics->draw_textured(draw);
  }
  graphics->render();
  const WorldBox box = drawn_box(c.position, size, c.rotation);
  const float pixel = 1.0f / static_cast<float>(HiddenWindow::size);
  const auto across = span(true, c.position.y);
  const auto up = span(false, c.position.x);
  ASSERT_TRUE(across && up) << "nothing drawn";
  EXPECT_NEAR(across->low, box.left, pixel);
  EXPECT_NEAR(across->high, box.right, pixel);
  EXPECT_NEAR(up->low, box.bottom, pixel);
  EXPECT_NEAR(up->high, box.top, pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureSizeTest,
    ::testing::Values(SizeCase{"wide", false, 40, 20, 0, 0, {0.25f, 0.25f}, 0.0f, {0.1f, 0.0f}},
                      SizeCase{"tall", false, 20, 40, 0, 0, {0.5f, 0.5f}, 0.0f, {-0.1f, 0.05f}},
                      SizeCase{"stretched", false, 20, 20, 0, 0, {0.6f, 0.3f}, 0.0f, {0.0f, -0.1f}},
                      SizeCase{"mirrored", false, 40, 20, 0, 0, {-0.25f, 0.25f}, 0.0f, {0.0f, 0.0f}},
                      SizeCase{"turned", false, 40, 20, 0, 0, {0.25f, 0.25f}, 90.0f, {0.0f, 0.0f}},
                      SizeCase{"square frames", true, 120, 40, 3, 3, {0.3f, 0.0f}, 0.0f, {0.05f, 0.0f}},
                      SizeCase{"two rows of tall frames", true, 60, 80, 3, 6, {0.4f, 0.0f}, 0.0f, {0.0f, 0.0f}}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace Corvale::testing
