// Real windows: these run under xvfb-run (Mesa, no window manager).
#include "core/engine.hpp"
#include "core/graphics/graphics.hpp"
#include "core/persistent.hpp"
#include "platform/glfw_native_window.hpp"
#include "platform/window.hpp"
#include "support/temp_home.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace Corvale {
namespace {

// Makes the window directly, without the window service, so the checks cover what create() alone
// delivers. That includes a context already current on this thread, which the OpenGL calls below
// rely on.
TEST(GlfwWindow, OpensHiddenWithACoreDebugContextThatDrawsAndSwaps) {
  WindowMessageQueue queue;
  auto window = GlfwNativeWindow::create(WindowRect{10, 20, 64, 48}, queue);
  ASSERT_TRUE(window) << "no window: is a display there (xvfb-run)?";

  EXPECT_EQ(glfwGetWindowAttrib(window->handle(), GLFW_VISIBLE), GLFW_FALSE);
  EXPECT_FALSE(window->decorated());
  EXPECT_EQ(glfwGetCurrentContext(), window->handle());
  int width = 0, height = 0;
  window->client_size(width, height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);

  GLint major = 0, minor = 0, profile = 0, flags = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
  EXPECT_TRUE(major > 4 || (major == 4 && minor >= 3)) << major << "." << minor;
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_TRUE(flags & GL_CONTEXT_FLAG_DEBUG_BIT);
  // GLEW found the entry points the renderer relies on, and left no error behind.
  EXPECT_NE(glDebugMessageCallback, nullptr);
  // Core OpenGL has this entry point only from 4.5 on, so a 4.3 context that passed the version
  // check can still lack it.
  EXPECT_NE(glCreateBuffers, nullptr);
  EXPECT_NE(glVertexAttribBinding, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // A core profile no longer answers the old bit-depth queries, so the sizes are read as
  // attachments of the default framebuffer, which go by the names GL_BACK_LEFT and GL_DEPTH.
  GLint alpha = 0, depth = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  EXPECT_EQ(alpha, 8);
  EXPECT_GE(depth, 16);

  window->show();
  // Two rounds show that drawing still works after a swap. Red is 51 and then 153, so the first
  // round's pixel cannot pass for the second's.
  for (float shade : {0.2f, 0.6f}) {
    glClearColor(shade, 0.4f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // The pixel is read before the swap, because the back buffer's content is undefined after it.
    glReadBuffer(GL_BACK);
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], shade * 255.0f, 1.0f);
    EXPECT_NEAR(pixel[1], 102, 1);
    EXPECT_EQ(pixel[2], 255);
    window->swap_buffers();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

class GlfwServiceTest : public ::testing::Test {
 protected:
  // The body runs once home_ exists, and the destructor's body runs before home_ goes, so both
  // resets happen with the temporary home in place.
  GlfwServiceTest() { reset(); }
  ~GlfwServiceTest() override { reset(); }
  static void reset() {
    // The window goes first, while the graphics and the engine it works with still exist.
    Window::destroy_instance();
    Graphics::destroy_instance();
    Engine::destroy_instance();
    Persistent::reset_instance();
  }
  testing::TempHome home_;
};

TEST_F(GlfwServiceTest, OpensFullscreenAndReportsSizeChangesThroughTheQueue) {
  auto window = Window::get().lock();
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  // Must be set before create_context, which calls the hook while it runs. Replacing it also keeps
  // the renderer out, as the new hook merely notes the size.
  window->hooks.create_context = [&](RenderSurface& surface) {
    sizes.emplace_back(surface.drawable_size().width, surface.drawable_size().height);
  };
  window->hooks.resize = [&](uint32_t w, uint32_t h) { sizes.emplace_back(w, h); };
  window->create_context(EngineMode::play);
  PlatformWindow& platform = *window->platform;
  auto* native = dynamic_cast<GlfwNativeWindow*>(platform.native.get());
  ASSERT_NE(native, nullptr);

  int screen_width = 0, screen_height = 0;
  native->screen_size(screen_width, screen_height);
  EXPECT_EQ(platform.state, WindowState::fullscreen);
  EXPECT_EQ(native->rect(), (WindowRect{0, 0, screen_width, screen_height}));
  EXPECT_EQ(glfwGetWindowAttrib(native->handle(), GLFW_VISIBLE), GLFW_TRUE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.front(), std::make_pair(static_cast<uint32_t>(screen_width), static_cast<uint32_t>(screen_height)));

  // The X server answers asynchronously; the answer arrives as a GLFW callback, which
  // posts onto the queue that the pump drains.
  platform.place({0, 0, 320, 200});
  // 200 tries of 10 ms give the answer about two seconds. The loop compares the last size, so
  // sizes in between do no harm.
  for (int tries = 0; tries < 200 && sizes.back() != std::make_pair(320u, 200u); ++tries) {
    platform.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(sizes.back(), std::make_pair(320u, 200u));

  window->set_title("Corvale");
  EXPECT_TRUE(platform.is_open());
}

// The hooks stay as the service sets them, so create_context also brings up the renderer.
TEST_F(GlfwServiceTest, RendererTakesTheWindowAsItsSurface) {
  auto window = Window::get().lock();
  window->create_context(EngineMode::play);
  auto graphics = Graphics::existing().lock();
  ASSERT_TRUE(graphics);
  EXPECT_EQ(graphics->surface, window->platform.get());
  int screen_width = 0, screen_height = 0;
  window->platform->native->screen_size(screen_width, screen_height);
  EXPECT_EQ(graphics->width, static_cast<float>(screen_width));
  EXPECT_EQ(graphics->height, static_cast<float>(screen_height));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlfwServiceTest, DearImGuiBackEndFollowsTheWindowAndItsCursor) {
  // The back end attaches to the current Dear ImGui context, so one has to exist before the window
  // opens. The engine is needed as well, or the window leaves Dear ImGui alone.
  ImGuiContext* context = ImGui::CreateContext();
  Engine::get();
  auto window = Window::get().lock();
  window->hooks = {};
  window->create_context(EngineMode::play);

  ImGuiIO& io = ImGui::GetIO();
  ASSERT_NE(io.BackendPlatformName, nullptr);
  EXPECT_STREQ(io.BackendPlatformName, "imgui_impl_glfw");
  // Without the editor the game hides the system cursor, and Dear ImGui must not
  // bring it back in its next frame.
  EXPECT_TRUE(io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange);
  auto* native = dynamic_cast<GlfwNativeWindow*>(window->platform->native.get());
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(glfwGetInputMode(native->handle(), GLFW_CURSOR), GLFW_CURSOR_HIDDEN);

  // The local pointer would keep the window alive past destroy_instance, so it is let go first.
  // The Dear ImGui context goes last, because io belongs to it and is still read.
  window.reset();
  Window::destroy_instance();
  EXPECT_EQ(io.BackendPlatformUserData, nullptr) << "the back end is shut down with the window";
  ImGui::DestroyContext(context);
}

}  // namespace
}  // namespace Corvale
