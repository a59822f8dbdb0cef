/*
 * Hands ImGui's demonstration window the view's open flag to clear.
 */
#include "editor/views/tutorial_view.hpp"

#include <imgui.h>

namespace Corvale::editor {

void TutorialView::on_update(float) { ImGui::ShowDemoWindow(&open); }

}  // namespace Corvale::editor
