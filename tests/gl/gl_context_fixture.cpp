/*
 * Gives GL tests a shared hidden window, a fresh renderer per test, and helpers for pictures and
 * shader files. Rendering fills the window's back buffer; swap_buffers() copies it into frame_,
 * which pixel() and at() read, so a colour can be checked once the frame has been presented.
 * SetUp() and TearDown() reset the hooks, shader library, logging and Graphics instance, which
 * keeps one test's state out of the next.
 */
#include "gl/gl_context_fixture.hpp"

#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace Corvale::testing {

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  // uint8_t would print as a character, so each channel is widened to int.
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

::testing::AssertionResult near_colour(const Rgba& actual, const Rgba& expected, int tolerance) {
  auto close = [tolerance](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= tolerance; };
  if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
      close(actual.a, expected.a)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

HiddenWindow::HiddenWindow() {
  if (!glfwInit()) throw std::runtime_error("GLFW could not start (no display?)");
  // Hints apply to windows created later, so they are set between glfwInit() and
  // glfwCreateWindow(), starting from the defaults.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 16);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  window_ = glfwCreateWindow(size, size, "corvale gl tests", nullptr, nullptr);
  if (!window_) throw std::runtime_error("no OpenGL 4.3 core context");
  glfwMakeContextCurrent(window_);
}

HiddenWindow::~HiddenWindow() {
  glfwDestroyWindow(window_);
  glfwTerminate();
}

void HiddenWindow::swap_buffers() {
  frame_.assign(static_cast<std::size_t>(size * size * 4), 0);
  // The back buffer's contents are undefined after a swap, so the copy has to come first. Rows
  // arrive bottom first, which is why pixel (0, 0) is the bottom left.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, frame_.data());
  ++swaps_;
  glfwSwapBuffers(window_);
}

SurfaceSize HiddenWindow::drawable_size() const {
  int width = 0, height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

Rgba HiddenWindow::pixel(int x, int y) const {
  // Before the first present this gives alpha 0, which differs from the opaque black constant. x
  // and y must lie in 0 to 63; at() clamps to that. Pixel (1, 2) starts at byte (2 * 64 + 1) * 4 =
  // 516.
  if (frame_.empty()) return {};
  std::size_t at = (static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)) * 4;
  return {frame_[at], frame_[at + 1], frame_[at + 2], frame_[at + 3]};
}

Rgba HiddenWindow::at(float x, float y) const {
  // The window is square, so one world unit spans `size` pixels both ways.
  int px = static_cast<int>(std::floor((x + 0.5f) * size));
  int py = static_cast<int>(std::floor((y + 0.5f) * size));
  // A position of 0.5, the right or top edge, maps to 64, one past the last pixel, so it is
  // clamped to 63.
  return pixel(std::clamp(px, 0, size - 1), std::clamp(py, 0, size - 1));
}

void write_png(const std::filesystem::path& file, int width, int height, const std::vector<Rgba>& pixels) {
  std::filesystem::create_directories(file.parent_path());
  if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

HiddenWindow* GlTest::window = nullptr;

void GlTest::SetUpTestSuite() {
  if (!window) window = new HiddenWindow();
}

// The window is kept for the next suite; SetUpTestSuite() creates one only while the pointer is
// null.
void GlTest::TearDownTestSuite() {}

void GlTest::SetUp() {
  home = std::make_unique<TempHome>();
  reset_logging();
  graphics_hooks() = {};
  shader_library().clear();
  // Dropping the old instance first makes get() build a new one, without the settings and meshes
  // of an earlier test.
  Graphics::destroy_instance();
  graphics = Graphics::get().lock();
  art = home->path() / "art";
  std::filesystem::create_directories(art);
  graphics->texture_root = PathRoot::none;
  graphics->texture_folder = art.string() + "/";
  graphics->create_context(window);
}

void GlTest::TearDown() {
  graphics->destroy_context();
  // The fixture gives up its own reference before the instance is destroyed, so the test does not
  // keep the renderer alive.
  graphics.reset();
  Graphics::destroy_instance();
  graphics_hooks() = {};
  shader_library().clear();
  set_critical_error_handler(nullptr);
  reset_logging();
  home.reset();
}

Shader GlTest::shader_from_fixture(const std::string& name, const std::string& vertex, const std::string& fragment,
                                   const std::string& geometry) {
  const std::string folder = std::string(CORVALE_FIXTURES_DIR) + "/gl/shaders/";
  Shader shader;
  shader.name = name;
  shader.file_name = name;
  shader.path = folder;
  shader.vertex_source = filesystem::read_text(PathRoot::none, folder + vertex + ".v.glsl");
  shader.fragment_source = filesystem::read_text(PathRoot::none, folder + fragment + ".f.glsl");
  if (!geometry.empty()) shader.geometry_source = filesystem::read_text(PathRoot::none, folder + geometry + ".g.glsl");
  return shader;
}

void GlTest::load_fixture_library() {
  load_shader_functions(PathRoot::none, std::string(CORVALE_FIXTURES_DIR) + "/gl/functions");
}

void GlTest::load_standard_shaders() {
  load_fixture_library();
  graphics->load_shader(shader_from_fixture("default", "flat", "flat"));
  graphics->load_shader(shader_from_fixture("sprite", "frame", "frame"));
  graphics->load_shader(shader_from_fixture("debug", "lines", "lines"));
}

void GlTest::make_texture(const std::string& name, Rgba colour, int width, int height) {
  write_png(art / name, width, height, std::vector<Rgba>(static_cast<std::size_t>(width * height), colour));
}

void GlTest::clear_frame() {
  // A static function cannot use the member graphics, so it looks up the existing instance and
  // does nothing when there is none.
  if (auto graphics = Graphics::existing().lock()) graphics->clear();
}

}  // namespace Corvale::testing
