/*
 * Drives number displays built from one sprite per character. Subscribing objects are filed by
 * counter, alignment key and character offset; each update then moves the shown values toward
 * their targets, turns them into text and sets the sheet frame of every filed glyph object. The
 * font table, which maps characters to frames, passes through reflection as its plain map base.
 */
#include "systems/text_system.hpp"

#include "components/sprite_sheet_component.hpp"
#include "components/text_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/reflection/binding.hpp"

#include <cmath>
#include <limits>

namespace Corvale {

template <>
struct MemberCodec<FontTable> {
  using Base = FontTable::Base;
  static void read(FontTable& member, const json::Value& value) {
    static_cast<Base&>(member) = json::get<Base>(value, member);
  }
  static void copy(const FontTable& source, FontTable& target) { target = source; }
  static void write(json::Tokens& tokens, const FontTable& value) { json::write<Base>(tokens, value); }
  static void write_diff(json::Tokens& tokens, const FontTable& value, const FontTable& reference) {
    json::write_diff<Base>(tokens, value, reference);
  }
  static bool tweak(FontTable& value, const std::string& label) {
    if (!ImGui::TreeNode(label.c_str())) return false;
    bool changed = false;
    for (auto& [image, font] : value) {
      ImGui::PushID(image.c_str());
      if (ImGui::TreeNode(image.c_str())) {
        // The same label serves each font, so the image name pushed as ID keeps their widgets
        // apart.
        changed |= editor::tweak_string_map(font, label);
        ImGui::TreePop();
      }
      ImGui::PopID();
    }
    ImGui::TreePop();
    return changed;
  }
};

const Schema TextSystem::schema{3, {
    bind<&TextSystem::fonts>("fonts"),
}};

std::string counter_display_text(float value) {
  // Past these the nearest integer does not fit in 32 bits.
  constexpr double limit = 2147483647.5;
  const double v = value;
  // Tested in double because a float cannot hold the .5. The lower bound is -2147483648.5, so
  // -2147483648 still passes.
  if (!std::isfinite(v) || !(v < limit) || !(v > -limit - 1.0)) return "0";
  return counter_text(value);
}

void TextSystem::on_subscribe(std::shared_ptr<Object> object) {
  auto game_object = std::dynamic_pointer_cast<GameObject>(object);
  if (!game_object) return;
  auto text = game_object->get_component<TextComponent>();
  if (!text) return;
  text_entities[text->property][text->align_key][text->offset].insert(game_object->name);
  // One left-aligned object turns the whole key left-aligned, for every counter that uses it.
  if (text->left_align) left_aligned_keys.insert(text->align_key);
}

void TextSystem::update(float step) {
  const float rate = step * counting_rate;
  for (const auto& [name, target] : targets) {
    // A counter first seen here starts at 0 and runs to its target from there.
    float& value = values[name];
    if (value > target) {
      value -= rate;
      // Stops an overshoot: with a step of 0.1 the rate is 3, so 11 heading for 10 drops to 8 and
      // is set to 10.
      if (target > value) value = target;
    } else if (target > value) {
      value += rate;
      if (value > target) value = target;
    }
  }

  for (const auto& [name, groups] : text_entities) {
    // A filed counter that nobody has set is created at 0 and shows "0".
    const std::string text = counter_display_text(values[name]);
    for (const auto& [key, offsets] : groups) {
      // A copy: writing a glyph may reach code that files more objects.
      const OffsetMap copy = offsets;
      set_counter_text(text, left_aligned_keys.count(key) != 0, copy);
    }
  }
}

void TextSystem::set_counter_text(const std::string& text, bool left, const OffsetMap& offsets) {
  int32_t highest = 0;
  // The map is sorted by offset, so its last key is the highest.
  if (!offsets.empty() && offsets.rbegin()->first > 0) highest = offsets.rbegin()->first;
  for (const auto& [offset, names] : offsets) {
    // Offsets below 0 are outside the row and never written.
    if (offset < 0) continue;
    const std::string glyph = row_glyph(text, offset, highest, left);
    for (const std::string& name : names) {
      auto object = lookup::game_object(name);
      if (!object) continue;
      auto sheet = object->get_component<SpriteSheetComponent>();
      if (!sheet) continue;
      auto& font = fonts[sheet->image_file];
      auto frame = font.find(glyph);
      if (frame == font.end()) frame = font.find("");
      // A sheet with neither glyph nor blank gets frame 0 stored as its blank, which later lookups
      // then find.
      if (frame == font.end()) frame = font.emplace("", 0).first;
      sheet->start_frame = frame->second;
    }
  }
}

}  // namespace Corvale
