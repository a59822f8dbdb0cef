#include "game/components/achievement_data.hpp"

#include <imgui.h>

namespace Corvale::editor {

namespace {
// Room kept on the image's line for the file selector's button.
constexpr float selector_width = 50.0f;
}  // namespace

template <>
bool tweak<game::AchievementData>(game::AchievementData& record, const std::string& label) {
  // Every record of a map draws the same field names: the record's address keeps
  // their widget identities apart.
  ImGui::PushID(&record);
  (void)label;
  tweak(record.event, "event");
  tweak(record.achievement, "achievement");
  tweak(record.position, "position");
  tweak(record.scale, "scale");
  ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - selector_width);
  tweak(record.image, "image");
  ImGui::PopItemWidth();
  if (const FileSelector& select = achievement_image_selector()) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(selector_width);
    select(widget_detail::address_text(&record), record.image, PathRoot::exe, "art", [&record](const std::string& path) {
      // "?" is a cancelled selection.
      if (path != "?") record.image = path;
      return true;
    }, true);
  }
  tweak(record.scene, "scene");
  tweak(record.depth, "depth");
  ImGui::PopID();
  return true;
}

FileSelector& achievement_image_selector() {
  static FileSelector selector;
  return selector;
}

}  // namespace Corvale::editor
