/*
 * Queues one-colour quads, sprite frames and debug lines through the renderer and checks the
 * depths, the pixels and the number of draw calls that follow. A draw call adds an entry to the
 * render queue, and render() draws the entries from low depth to high, joins neighbours that share
 * shader and texture into one instanced draw, and leaves the queue empty. Queue entries therefore
 * have to be inspected before render() and pixels after it. Tests clear the frame before
 * rendering, so black means that nothing was drawn there.
 */
#include "gl/gl_context_fixture.hpp"
#include "utility/log_capture.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using ::testing::HasSubstr;

class RenderQueueTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    load_standard_shaders();
    make_texture("red.png", red);
    make_texture("blue.png", blue);
  }

  // The trailing numbers are no rotation and an hsv of 0, 1, 1, with which the picture keeps its
  // own colours, so tests can compare pixels with the plain constants.
  void quad(const std::string& texture, Vector2D position, float size, int32_t depth, float alpha = 1.0f) {
    graphics->draw_textured(texture, gl_clamp_to_edge, gl_nearest, position, {size, size}, alpha, depth, {}, {}, {},
                            0, 0, 1, 1);
  }
  // Frame 0 of a sheet with one column and one frame is the whole picture, so this covers the same
  // area as quad() but goes through the sprite shader.
  void frame(const std::string& texture, Vector2D position, float size, int32_t depth) {
    graphics->draw_sprite(texture, gl_clamp_to_edge, gl_nearest, position, {size, size}, 0, 1, 1, depth, 0, 0, 1, 1);
  }
};

struct Overlap {
  const char* label;
  // The first and the second draw, in call order.
  const char* first;
  Vector2D first_position;
  int32_t first_depth;
  const char* second;
  Vector2D second_position;
  int32_t second_depth;
  float second_alpha;
  Rgba expected;  // where the two overlap
};

class DepthOrderTest : public RenderQueueTest, public ::testing::WithParamInterface<Overlap> {};

// A hundredth of the height is taken off the depth. Red at height 0.1 gets 1 - 0.001 = 0.999 and
// lies behind blue at 1. Blue at -0.1 gets 105.001, still far below 201. In the blended case half
// of 255 is 127.5, hence 128 and 127.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, DepthOrderTest,
    ::testing::Values(
        Overlap{"greater_depth_covers_a_later_call", "red.png", {0, 0}, 2, "blue.png", {0, 0}, 1, 1.0f, red},
        Overlap{"higher_on_screen_lies_behind", "blue.png", {0, 0}, 1, "red.png", {0, 0.1f}, 1, 1.0f, blue},
        Overlap{"scene_band_beats_position", "red.png", {0, 0}, 201, "blue.png", {0, -0.1f}, 105, 1.0f, red},
        Overlap{"alpha_blends_over_what_lies_behind", "red.png", {0, 0}, 1, "blue.png", {0, 0}, 2, 0.5f,
                {128, 0, 127, 191}}),
    [](const auto& info) { return std::string(info.param.label); });

// Quads of size 0.5 reach 0.25 from their centres, so the sampled point (0, 0.05) lies in both
// even when one is moved up or down by 0.1.
TEST_P(DepthOrderTest, OverlapShowsTheQuadDrawnLast) {
  const Overlap& c = GetParam();
  clear_frame();
  quad(c.first, c.first_position, 0.5f, c.first_depth);
  quad(c.second, c.second_position, 0.5f, c.second_depth, c.second_alpha);
  graphics->render();
  // Blending applies to the alpha channel too: 0.5 x 0.5 + 0.5 x 1.
  EXPECT_TRUE(near_colour(window->at(0.0f, 0.05f), c.expected, 2));
}

TEST_F(RenderQueueTest, EqualDepthAndTextureKeepCallOrder) {
  // Left half red, right half blue; the second quad's red half covers the first's blue.
  write_png(art / "halves.png", 2, 1, {red, blue});
  clear_frame();
  quad("halves.png", {0, 0}, 0.5f, 1);
  quad("halves.png", {0.2f, 0}, 0.5f, 1);
  graphics->render();
  EXPECT_EQ(graphics->frame_draw_count, 1u) << "one instanced draw for both";
  // The first quad is blue from 0 to 0.25 and the second red from -0.05 to 0.2, so red at 0.1
  // proves that the later call lies on top.
  EXPECT_EQ(window->at(0.1f, 0.05f), red);
  EXPECT_EQ(window->at(-0.1f, 0.05f), red);
  EXPECT_EQ(window->at(0.35f, 0.05f), blue);
}

// A quad at height 1 gets 3 - 1 / 100 = 2.99, and one at height 0 keeps 3.
TEST_F(RenderQueueTest, DepthIsTheSortKeyLessAHundredthOfTheHeight) {
  quad("red.png", {0, 1}, 0.1f, 3);
  quad("red.png", {0, 0}, 0.1f, 3);
  ASSERT_EQ(graphics->render_queue.size(), 2u);
  auto first = graphics->render_queue.entries().begin();
  EXPECT_FLOAT_EQ(first->depth, 2.99f);
  EXPECT_FLOAT_EQ(std::next(first)->depth, 3.0f);
  graphics->render();
  EXPECT_TRUE(graphics->render_queue.empty());
}

TEST_F(RenderQueueTest, InterleavedShadersAndTexturesBatchWithoutChangingPixels) {
  // Eight quads in a row at one depth, alternating shader and texture.
  auto scene = [&](bool interleaved) {
    clear_frame();
    // Even numbers are quads and odd ones sprite frames. The second order calls all quads first,
    // so within each texture the shaders no longer alternate: red becomes 0, 4, 1, 5 and blue 2,
    // 6, 3, 7.
    std::vector<int> order = interleaved ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}
                                         : std::vector<int>{0, 4, 2, 6, 1, 5, 3, 7};
    for (int i : order) {
      const std::string texture = (i / 2) % 2 == 0 ? "red.png" : "blue.png";
      // Centres are 0.125 apart and quads 0.1 wide, which leaves gaps of 0.025; the black sample
      // at -0.375 lies in the middle of the first gap.
      Vector2D position{-0.4375f + 0.125f * static_cast<float>(i), 0.0f};
      if (i % 2 == 0) quad(texture, position, 0.1f, 5);
      else frame(texture, position, 0.1f, 5);
    }
    graphics->render();
    return window->frame();
  };

  // At one depth the queue groups by texture only, so alternating shaders break every
  // run; each shader's later runs must resume in its instance buffer.
  std::vector<uint8_t> interleaved = scene(true);
  EXPECT_EQ(graphics->frame_draw_count, 8u);
  for (int i = 0; i < 8; ++i) {
    Rgba expected = (i / 2) % 2 == 0 ? red : blue;
    EXPECT_EQ(window->at(-0.4375f + 0.125f * static_cast<float>(i), 0.0f), expected) << "quad " << i;
  }
  EXPECT_EQ(window->at(-0.375f, 0.0f), black) << "quads keep their own places";
  EXPECT_EQ(scene(false), interleaved);
  // Runs: default/red, sprite/red, default/blue, sprite/blue.
  EXPECT_EQ(graphics->frame_draw_count, 4u);
}

TEST_F(RenderQueueTest, SpriteFrameIgnoresAlpha) {
  quad("red.png", {0, 0}, 0.5f, 1);
  graphics->draw_sprite("blue.png", gl_clamp_to_edge, gl_nearest, {0, 0}, {0.5f, 0.5f}, 0, 1, 1, 2, 0, 0, 1, 1);
  ASSERT_EQ(graphics->render_queue.size(), 2u);
  auto& sprite = *graphics->shaders.at("sprite");
  // The third number of entity_offset is the depth, here 2 - 0 / 100.
  EXPECT_EQ(sprite.slot_values(static_cast<std::size_t>(sprite.attributes.at("entity_offset").location))[2], 2.0f);
  clear_frame();
  graphics->render();
  EXPECT_EQ(window->at(0, 0), blue);
}

TEST_F(RenderQueueTest, MissingRequiredShaderIsReportedOnceAndSkipsItsDraws) {
  graphics->shaders.erase("sprite");
  graphics->shaders.erase("debug");
  // Capturing has to begin before the first draw, or the one report could be missed.
  LogCapture capture;
  for (int i = 0; i < 3; ++i) {
    frame("red.png", {0, 0}, 0.5f, 1);
    clear_frame();
    // The debug shader is needed only for a frame that has lines.
    graphics->draw_line({-0.1f, 0.0f}, {0.1f, 0.0f});
    graphics->render();
  }
  // Draws without a shader must not pile up in the queue from frame to frame.
  EXPECT_TRUE(graphics->render_queue.empty());
  EXPECT_EQ(window->at(0, 0), black);
  std::string text = capture.text();
  for (const std::string message :
       {"Shader sprite is not registered; its draws are skipped", "Shader debug is not registered"}) {
    ASSERT_THAT(text, HasSubstr(message));
    // The first and the last occurrence are at the same place only if the message appears once.
    EXPECT_EQ(text.find(message), text.rfind(message)) << message;
  }
}

TEST_F(RenderQueueTest, DebugLinesLieAboveTheQueueForOneFrame) {
  // A reference to the mesh's own list, so it shows what later calls add and what render() clears.
  const std::vector<float>& lines = graphics->meshes.at("debug")->vertices;
  graphics->draw_rect({0, 0}, {2, 1});
  // Four sides with two ends of three numbers make 24. The first side runs up the left edge, from
  // (-1, -0.5) to (-1, 0.5).
  EXPECT_EQ(lines.size(), 24u);
  EXPECT_EQ(std::vector<float>(lines.begin(), lines.begin() + 6),
            (std::vector<float>{-1.0f, -0.5f, 100.0f, -1.0f, 0.5f, 100.0f}));
  graphics->draw_ellipse({0, 0}, {0.5f, 0.5f});
  // The ellipse adds 48 numbers, that is 16 points or 8 line segments.
  EXPECT_EQ(lines.size(), 72u);

  clear_frame();
  // The quad's depth of 900 exceeds the 100 stored in the lines, yet the line must show: lines are
  // drawn over the queue whatever its depths.
  quad("red.png", {0, 0}, 1.0f, 900);
  // Through the middle of a pixel row, so the line's row is certain.
  const float row = 0.5f / HiddenWindow::size;
  graphics->draw_line({-0.5f, row}, {0.5f, row});
  graphics->render();
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(window->at(-0.2f, row), green);
  EXPECT_EQ(window->at(-0.2f, 0.2f), red);

  clear_frame();
  graphics->render();
  EXPECT_EQ(window->at(-0.2f, row), black) << "last frame's lines are gone";
}

}  // namespace
}  // namespace Corvale::testing
