/*
 * Draws pictures into the test window and reads the presented pixels back, so orientation,
 * wrapping and filtering are judged by what reaches the screen. Other tests look at the
 * bookkeeping: instances shared per setting, indicators shown for missing pictures, and the load
 * queue. Calling render() both presents the frame and loads at most one queued texture, so tests
 * with a queue call it once per picture.
 */
#include "gl/gl_context_fixture.hpp"
#include "utility/log_capture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>

namespace Corvale::testing {
namespace {

using ::testing::HasSubstr;

// Loads the standard shaders after the base set-up, since compiling them needs the GL context.
class TextureTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    load_standard_shaders();
  }

  // Draws the picture over the whole window with the given settings and presents it.
  void draw_full(const std::string& texture, int32_t wrap, int32_t filter, Vector2D uv_scale = {1, 1}) {
    clear_frame();
    graphics->draw_textured(texture, wrap, filter, {0, 0}, {1, 1}, 1.0f, 0, uv_scale, {}, {}, 0, 0, 1, 1);
    graphics->render();
  }
};

// Red, green on the top row; blue, white below: where each lands shows the orientation.
void write_quadrants(const std::filesystem::path& file) {
  write_png(file, 2, 2, {red, green, blue, white});
}

// One pixel check: where is measured from the window's centre with y pointing up, so the edges lie
// at -0.5 and 0.5.
struct SamplingCase {
  const char* label;
  int32_t wrap;
  int32_t filter;
  Vector2D uv_scale;
  Vector2D where;
  Rgba expected;
  int tolerance;
};

// TextureTest already derives from Test, so the parameter comes from the bare interface;
// TestWithParam would bring in a second Test base.
class TextureSamplingTest : public TextureTest, public ::testing::WithParamInterface<SamplingCase> {};

// The linear case averages four texels: each colour channel is 255 in two of them, and 510 / 4 is
// about 128. Nearest is sampled just off the centre to avoid a tie between texels. The last two
// cases share a point: x 0.14 is u 0.64, doubled to 1.28. Repeating leaves 0.28, in the left
// column, so red; clamping stops at the right edge, so green.
INSTANTIATE_TEST_SUITE_P(
    Pixels, TextureSamplingTest,
    ::testing::Values(
        SamplingCase{"top_left_is_the_first_row", gl_clamp_to_edge, gl_nearest, {1, 1}, {-0.25f, 0.25f}, red, 0},
        SamplingCase{"top_right", gl_clamp_to_edge, gl_nearest, {1, 1}, {0.25f, 0.25f}, green, 0},
        SamplingCase{"bottom_left", gl_clamp_to_edge, gl_nearest, {1, 1}, {-0.25f, -0.25f}, blue, 0},
        SamplingCase{"bottom_right", gl_clamp_to_edge, gl_nearest, {1, 1}, {0.25f, -0.25f}, white, 0},
        SamplingCase{"linear_blends_at_the_centre", gl_clamp_to_edge, gl_linear, {1, 1}, {0, 0}, {128, 128, 128, 255}, 8},
        SamplingCase{"nearest_keeps_texels_at_the_centre", gl_clamp_to_edge, gl_nearest, {1, 1}, {0.01f, 0.01f}, green, 0},
        SamplingCase{"wrap_repeats", gl_repeat, gl_nearest, {2, 2}, {0.14f, 0.38f}, red, 0},
        SamplingCase{"clamp_stretches_the_edge", gl_clamp_to_edge, gl_nearest, {2, 2}, {0.14f, 0.38f}, green, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_P(TextureSamplingTest, PictureFromPngDrawsTheRightPixels) {
  write_quadrants(art / "quadrants.png");
  const SamplingCase& c = GetParam();
  draw_full("quadrants.png", c.wrap, c.filter, c.uv_scale);
  EXPECT_TRUE(near_colour(window->at(c.where.x, c.where.y), c.expected, c.tolerance));
}

TEST_F(TextureTest, EdgeAndFilterNamesMapToCoreProfileValues) {
  EXPECT_EQ(wrap_from_name("wrap"), GL_REPEAT);
  EXPECT_EQ(wrap_from_name("clamp"), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(filter_from_name("linear"), GL_LINEAR);
  EXPECT_EQ(filter_from_name("nearest"), GL_NEAREST);
  // 0 is none of the four GL values above, so it marks a name that is not known.
  EXPECT_EQ(wrap_from_name(""), 0);
  EXPECT_EQ(filter_from_name("bilinear"), 0);
}

TEST_F(TextureTest, InstancesAreInternedPerTextureWrapAndFilter) {
  make_texture("one.png", red, 3, 2);
  auto texture = graphics->get_texture("one.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 3);
  EXPECT_EQ(texture->height, 2);
  auto clamp = graphics->get_texture_instance(texture, wrap_from_name("clamp"), filter_from_name("linear"));
  EXPECT_EQ(graphics->get_texture_instance(texture, wrap_from_name("clamp"), filter_from_name("linear")), clamp);
  EXPECT_NE(graphics->get_texture_instance(texture, wrap_from_name("wrap"), filter_from_name("linear")), clamp);
  EXPECT_NE(graphics->get_texture_instance(texture, wrap_from_name(""), filter_from_name("linear")), clamp);
  EXPECT_EQ(graphics->get_texture_instance(nullptr, GL_REPEAT, GL_LINEAR), nullptr);
  EXPECT_EQ(graphics->get_texture("absent.png"), nullptr);
}

TEST_F(TextureTest, MissingPictureShowsTheIndicatorThatItsCountSelects) {
  make_texture("indicator_a.png", magenta);
  make_texture("indicator_b.png", yellow);
  graphics->add_missing_texture_indicators({"indicator_a.png", "", "indicator_b.png"});
  // The empty name is dropped and the others are queued in reverse. Unlike pictures queued by
  // name, indicators do not raise loading.
  EXPECT_EQ(graphics->texture_queue, (std::deque<std::string>{"indicator_b.png", "indicator_a.png"}));
  EXPECT_FALSE(graphics->loading);
  graphics->render();
  graphics->render();
  ASSERT_EQ(graphics->textures.size(), 2u);

  LogCapture capture;
  // Two textures loaded, two indicators: 2 % 2 picks the first.
  draw_full("nowhere.png", gl_clamp_to_edge, gl_nearest);
  EXPECT_EQ(window->at(0, 0), magenta);
  EXPECT_THAT(capture.text(),
              HasSubstr("Unable to load texture nowhere.png, error: Unable to open file; using missing texture id 0"));
  // The missing name is now an entry sharing the indicator's texture. That raises the count to 3,
  // and 3 % 2 = 1 selects the second indicator next.
  EXPECT_EQ(graphics->get_texture("nowhere.png"), graphics->textures.at("indicator_a.png"));

  // Three now, so the next missing picture gets the second indicator.
  draw_full("elsewhere.png", gl_clamp_to_edge, gl_nearest);
  EXPECT_EQ(window->at(0, 0), yellow);
}

TEST_F(TextureTest, UndecodablePictureWithoutIndicatorsDrawsNothingAndIsRetried) {
  std::ofstream(art / "garbage.png") << "not a picture";
  LogCapture capture;
  draw_full("garbage.png", gl_clamp_to_edge, gl_nearest);
  draw_full("garbage.png", gl_clamp_to_edge, gl_nearest);
  EXPECT_EQ(window->at(0, 0), black);
  auto lines = capture.lines();
  auto failures = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("Unable to load texture garbage.png") != std::string::npos &&
           line.find("using missing texture id none") != std::string::npos;
  });
  // Two failures for two draws: nothing was stored under the name, so the second draw tried the
  // file again.
  EXPECT_EQ(failures, 2);
  EXPECT_FALSE(graphics->textures.contains("garbage.png"));
}

TEST_F(TextureTest, QueueLoadsOneTexturePerFrameThenAnnouncesTheEndOnce) {
  int finished = 0;
  graphics_hooks().loading_finished = [&] { ++finished; };
  make_texture("a.png", red);
  make_texture("b.png", blue);

  graphics->queue_texture("");
  EXPECT_FALSE(graphics->loading);
  graphics->queue_texture("a.png");
  graphics->queue_texture("b.png");

  struct Frame {
    std::size_t textures;
    int finished;
    bool loading;
  };
  // The frame that loads the last texture still counts as loading. The third finds the queue
  // empty, calls the hook and clears loading; the fourth shows that the hook is not called again.
  const Frame frames[] = {{1, 0, true}, {2, 0, true}, {2, 1, false}, {2, 1, false}};
  for (const Frame& expected : frames) {
    graphics->render();
    EXPECT_EQ(graphics->textures.size(), expected.textures);
    EXPECT_EQ(finished, expected.finished);
    EXPECT_EQ(graphics->loading, expected.loading);
  }
}

}  // namespace
}  // namespace Corvale::testing
