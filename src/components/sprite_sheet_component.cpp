/*
 * Binds a sprite sheet's data and derives what the data leaves implicit. After a read the column
 * count is filled in and the events, stored by name, are turned round into a look-up by frame; a
 * copy gets only the second step.
 */
#include "components/sprite_sheet_component.hpp"

#include "core/reflection/binding.hpp"
#include "utility/log.hpp"

namespace Corvale {

const Schema SpriteSheetComponent::schema{3, {
    bind<&SpriteSheetComponent::image_file>("image_file"),
    bind<&SpriteSheetComponent::is_visible>("is_visible"),
    bind<&SpriteSheetComponent::alpha>("alpha"),
    bind<&SpriteSheetComponent::total_frames>("total_frames"),
    bind<&SpriteSheetComponent::start_frame>("start_frame"),
    bind<&SpriteSheetComponent::frame_columns>("frame_columns"),
    bind<&SpriteSheetComponent::depth_offset>("depth_offset"),
    bind<&SpriteSheetComponent::scale>("scale"),
    bind<&SpriteSheetComponent::duration>("duration"),
    bind<&SpriteSheetComponent::events>("events"),
    bind<&SpriteSheetComponent::edge>("edge"),
    bind<&SpriteSheetComponent::scaling_mode>("scaling_mode"),
    bind<&SpriteSheetComponent::hue>("hue"),
    bind<&SpriteSheetComponent::sat>("sat"),
    bind<&SpriteSheetComponent::val>("val"),
}};

void SpriteSheetComponent::on_extract(const json::Value&) {
  // Eight frames without columns become one row of eight. If total_frames is 0 too, the count
  // stays 0.
  if (frame_columns == 0) {
    log_warn(log_category(), "Spritesheet wasn't given frame columns, assuming a horizontal strip of {} frames",
             total_frames);
    frame_columns = total_frames;
  }
  rebuild_frame_events();
}

void SpriteSheetComponent::on_copy(std::shared_ptr<Object> copy) {
  // The rebuild runs on the copy, not on this sheet; a copy of another type is left alone.
  if (auto sheet = std::dynamic_pointer_cast<SpriteSheetComponent>(copy)) sheet->rebuild_frame_events();
}

void SpriteSheetComponent::rebuild_frame_events() {
  // Cleared first, or events dropped from the data would stay on their old frames.
  frame_events.clear();
  for (const auto& [name, frames] : events) {
    // With step on 2 and 6 and land on 6, frame 6 holds both names; a frame listed twice under one
    // name counts once.
    for (int32_t frame : frames) frame_events[frame].insert(name);
  }
}

}  // namespace Corvale
