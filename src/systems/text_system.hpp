#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Corvale {

// For each glyph sheet (by its image name) the frame of each character; the entry
// for "" is the blank glyph.
struct FontTable : std::map<std::string, std::map<std::string, int32_t>> {
  using Base = std::map<std::string, std::map<std::string, int32_t>>;
  using Base::Base;
};

// Shows named counters with glyph sheets: every character position of a number is a
// game object of its own, whose sheet frame is set to the glyph of its character.
// Other systems write the counters; the shown value runs to its target at 30 a second.
class TextSystem : public Type<System, TextSystem> {
 public:
  static constexpr const char* type_key_text = "text";
  static const Schema schema;

  // Counter units per second at which a value follows its target.
  static constexpr float counting_rate = 30.0f;

  using OffsetMap = std::map<int32_t, std::set<std::string>>;

  void initialize() override {}
  void update(float step) override;
  void render() override {}
  void shutdown() override {}
  // Files a glyph object; objects that leave stay filed and are skipped once gone.
  void on_subscribe(std::shared_ptr<Object> object) override;

  // Writes one group's glyph objects: from the left, or with the last character on
  // the highest offset.
  void set_counter_text(const std::string& text, bool left, const OffsetMap& offsets);

  FontTable fonts;
  std::set<std::string> left_aligned_keys;
  // Counter name, then alignment key, then character offset: the glyph objects.
  std::map<std::string, std::map<std::string, OffsetMap>> text_entities;
  std::map<std::string, float> targets;
  std::map<std::string, float> values;
};

// The decimal text of a shown value: the nearest integer, halves away from zero. A
// value that is no number, or lies outside what 32 bits hold, shows as 0.
std::string counter_display_text(float value);

}  // namespace Corvale
