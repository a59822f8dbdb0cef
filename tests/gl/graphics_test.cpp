/*
 * Exercises Graphics on a real context: window size, the constants block, presenting, driver
 * messages and the Dear ImGui overlay, plus one test with no context at all. Results are read
 * where they end up: constants from the GPU buffer after render(), colours from the presented
 * frame, messages from the captured log. The last test manages the Graphics instance itself
 * instead of using the fixture.
 */
#include "gl/gl_context_fixture.hpp"
#include "utility/log_capture.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <gmock/gmock.h>
#include <imgui.h>

namespace Corvale::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class GraphicsTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    load_standard_shaders();
  }

  // The constants block as the last frame left it in its buffer.
  std::array<float, 20> constants_in_buffer() const {
    // 20 floats, 80 bytes: 0 to 15 are the projection matrix, 16 and 17 the size, 18 the game
    // time, 19 the day value. render() has to run first, or the buffer holds older values.
    std::array<float, 20> block{};
    glGetNamedBufferSubData(graphics->constants_buffer, 0, sizeof(block), block.data());
    return block;
  }
};

TEST_F(GraphicsTest, ContextSetUpTakesTheWindowSize) {
  EXPECT_EQ(graphics->width, 64.0f);
  EXPECT_EQ(graphics->height, 64.0f);
  EXPECT_TRUE(graphics->meshes.contains("quad"));
  EXPECT_TRUE(graphics->meshes.contains("debug"));
  EXPECT_EQ(graphics->meshes.at("quad")->vertex_count(), 6u);
}

TEST_F(GraphicsTest, ResizeUpdatesTheConstantsAndIgnoresRepeatsAndZeroSizes) {
  graphics_hooks().game_time = [] { return std::optional<float>(3.5f); };
  graphics_hooks().day_value = [] { return std::optional<float>(1.25f); };
  LogCapture capture;

  struct Step {
    const char* label;
    uint32_t width, height;
    float expected_width, expected_height;
    bool logged;
  };
  const Step steps[] = {{"wider", 128, 64, 128, 64, true},
                        {"same_size", 128, 64, 128, 64, false},
                        {"iconified", 0, 0, 128, 64, false},
                        {"one_dimension_zero", 0, 64, 128, 64, false},
                        {"taller", 128, 256, 128, 256, true}};
  // The steps build on each other: a repeated or zero size must leave the 128 x 64 of the first
  // step in place and log nothing. Accepting a zero height would mean dividing by zero for the
  // aspect.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    capture.clear();
    graphics->resize(step.width, step.height);
    EXPECT_EQ(graphics->width, step.expected_width);
    EXPECT_EQ(graphics->height, step.expected_height);
    EXPECT_EQ(capture.text().find("Resized to") != std::string::npos, step.logged);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(step.expected_width));

    graphics->render();
    auto block = constants_in_buffer();
    float aspect = step.expected_width / step.expected_height;
    // The view is 1.0 high and aspect wide, mapped to clip space's width of 2. For 128 x 64 the
    // aspect is 2 and the factor 1; for 128 x 256 they are 0.5 and 4.
    EXPECT_FLOAT_EQ(block[0], 2.0f / aspect);
    EXPECT_FLOAT_EQ(block[5], 2.0f);
    EXPECT_FLOAT_EQ(block[10], -1.0f);
    EXPECT_FLOAT_EQ(block[15], 1.0f);
    EXPECT_TRUE(std::isfinite(block[0]));
    EXPECT_EQ(block[16], step.expected_width);
    EXPECT_EQ(block[17], step.expected_height);
    EXPECT_EQ(block[18], 3.5f);
    EXPECT_EQ(block[19], 1.25f);
  }
  // The viewport belongs to the shared window's context, so it goes back to the window's size for
  // later tests.
  graphics->resize(64, 64);
}

TEST_F(GraphicsTest, EmptyFramePresentsAndTimesDefaultToZero) {
  int before = window->swaps();
  graphics->render();
  EXPECT_EQ(window->swaps(), before + 1);
  auto block = constants_in_buffer();
  EXPECT_EQ(block[18], 0.0f);
  EXPECT_EQ(block[19], 0.0f);
  EXPECT_EQ(graphics->constants_buffer_size, 80u);
}

TEST_F(GraphicsTest, DriverMessagesAreLoggedBySeverity) {
  struct Case {
    GLenum type;
    GLenum severity;
    const char* level;  // as the log line shows it; empty when not logged
    std::string text;
  };
  const Case cases[] = {
      {GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH, "   error", "GL: !!! ERROR !!! 0x824c, message: first"},
      {GL_DEBUG_TYPE_PERFORMANCE, GL_DEBUG_SEVERITY_MEDIUM, " warning", "GL:  0x8250, message: second"},
      {GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, "   trace", "GL:  0x8251, message: third"},
      {GL_DEBUG_TYPE_MARKER, GL_DEBUG_SEVERITY_NOTIFICATION, "   trace", "GL:  0x8268, message: fourth"},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    // The last word of the expected text is the message to insert, such as "first". In these cases
    // the error type puts a marker after "GL:", while the others leave two spaces.
    std::string message = c.text.substr(c.text.rfind(' ') + 1);
    // A length of -1 means a null-terminated string. The log is read right after the call, so the
    // driver has to call back before it returns.
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, c.type, 1, c.severity, -1, message.c_str());
    EXPECT_THAT(capture.text(), HasSubstr(std::string("[") + c.level + "] <Corvale nc> " + c.text)) << message;
  }
}

TEST_F(GraphicsTest, OpenDearImGuiFrameIsDrawnAbovetheQueue) {
  // A renderer made after the user-interface context exists sets up its back end.
  graphics->destroy_context();
  Graphics::destroy_instance();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().LogFilename = nullptr;
  graphics = Graphics::get().lock();
  graphics->texture_root = PathRoot::none;
  graphics->texture_folder = art.string() + "/";
  graphics->create_context(window);
  load_standard_shaders();
  make_texture("red.png", red);

  ImGui_ImplOpenGL3_NewFrame();
  // No platform back end fills these in here, and NewFrame() needs a display size and a positive
  // time step.
  ImGui::GetIO().DisplaySize = ImVec2(64, 64);
  ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  // The square covers the top left 16 x 16 pixels. Pixel (4, 60), counted from the bottom, is row
  // 3 from the top and inside it; (40, 20) is outside and shows the red quad.
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(16, 16), IM_COL32(0, 0, 255, 255));
  clear_frame();
  graphics->draw_textured("red.png", gl_clamp_to_edge, gl_nearest, {0, 0}, {1, 1}, 1, 0, {}, {}, {}, 0, 0, 1, 1);
  graphics->render();
  // Dear ImGui counts y down from the top.
  EXPECT_EQ(window->pixel(4, 60), blue);
  EXPECT_EQ(window->pixel(40, 20), red);

  // No frame open: nothing of the user interface is drawn.
  clear_frame();
  graphics->render();
  EXPECT_EQ(window->pixel(4, 60), black);

  // The renderer's context goes first, while the Dear ImGui context its back end belongs to still
  // exists. TearDown() then calls destroy_context() once more.
  graphics->destroy_context();
  ImGui::DestroyContext(context);
}

TEST(GraphicsWithoutContextTest, DrawsAndFramesAreDroppedSafely) {
  TempHome home;
  Graphics::destroy_instance();
  auto graphics = Graphics::get().lock();
  EXPECT_EQ(graphics->width, 0.0f);
  EXPECT_EQ(graphics->height, 0.0f);
  graphics->resize(0, 0);
  // a.png is named twice, here and in the draw call, yet one queue entry is expected below.
  graphics->queue_texture("a.png");
  graphics->draw_textured("a.png", gl_clamp_to_edge, gl_linear, {}, {1, 1}, 1, 0, {}, {}, {}, 0, 0, 1, 1);
  graphics->draw_line({0, 0}, {1, 1});
  graphics->render();
  EXPECT_TRUE(graphics->render_queue.empty());
  EXPECT_EQ(graphics->texture_queue.size(), 1u) << "kept until a context can load it";
  auto constants = graphics->constants(0, 0);
  EXPECT_TRUE(std::isfinite(constants[0])) << "no size yet must not make the projection NaN";
  Graphics::destroy_instance();
}

}  // namespace
}  // namespace Corvale::testing
