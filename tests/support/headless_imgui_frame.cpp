#include "support/headless_imgui_frame.hpp"

#include <imgui.h>

namespace Corvale::testing {

HeadlessImGuiFrame::HeadlessImGuiFrame() : context_(ImGui::CreateContext()) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(800, 600);
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // The font atlas must be built before a frame can begin.
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  ImGui::NewFrame();
  ImGui::Begin("test");
}

HeadlessImGuiFrame::~HeadlessImGuiFrame() {
  ImGui::End();
  ImGui::Render();
  ImGui::DestroyContext(context_);
}

}  // namespace Corvale::testing
