#pragma once

struct ImGuiContext;

namespace Corvale::testing {

// A Dear ImGui context with one open frame and window and no display, for tests that
// draw widgets; the frame is rendered and the context destroyed with the object.
class HeadlessImGuiFrame {
 public:
  HeadlessImGuiFrame();
  ~HeadlessImGuiFrame();
  HeadlessImGuiFrame(const HeadlessImGuiFrame&) = delete;
  HeadlessImGuiFrame& operator=(const HeadlessImGuiFrame&) = delete;

 private:
  ImGuiContext* context_ = nullptr;
};

}  // namespace Corvale::testing
