/*
 * Reads and writes one achievement record as JSON. Reading falls back to a base record field by
 * field, so a partial object refines what it inherits, while writing emits the whole record. Depth
 * has its own reader, which also accepts doubles that hold a whole number.
 */
#include "game/components/achievement_data.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace Corvale::game {

namespace {

// An absent key gives the base without a report; a present value goes through json::get with the
// base as its fallback.
std::string string_or(const json::Value& value, std::string_view key, const std::string& base) {
  const json::Value* member = json::find(value, key);
  return member ? json::get<std::string>(*member, base) : base;
}

// A depth is an offset in whole drawing layers: only an integer that fits counts.
// Converting anything else (a fraction, 1e300) to int would be undefined.
int32_t depth_or(const json::Value& value, int32_t base) {
  const json::Value* member = json::find(value, "depth");
  if (!member) return base;
  if (member->IsInt()) return member->GetInt();
  if (member->IsDouble()) {
    const double d = member->GetDouble();
    // Finiteness is tested first, which rules out NaN and infinities. Both limits are exact as
    // doubles: 3.0 becomes 3, while 2.5 fails the trunc test and 3e9 the upper limit.
    if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int32_t>::min() &&
        d <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(d);
    }
  }
  // Numbers that did not convert are reported by value, other kinds as the wrong kind; both then
  // give the base.
  if (member->IsNumber()) {
    json::note_problem(fmt::format("the depth {} is not a whole number that a depth can hold", member->GetDouble()));
  } else {
    json::note_wrong_kind(*member, "an integer");
  }
  return base;
}

}  // namespace

AchievementData AchievementData::from_json(const json::Value& value, const AchievementData& base) {
  if (!value.IsObject()) {
    json::note_wrong_kind(value, "an achievement object");
    return base;
  }
  // Starts from defaults, not from a copy of the base, so a field added to the struct must also be
  // read here or its inherited value is lost.
  AchievementData record;
  record.event = string_or(value, "event", base.event);
  const json::Value* earned = json::find(value, "achievement");
  record.achievement = earned ? json::get<bool>(*earned, base.achievement) : base.achievement;
  const json::Value* position = json::find(value, "position");
  record.position = position ? json::get<Vector2D>(*position, base.position) : base.position;
  const json::Value* scale = json::find(value, "scale");
  record.scale = scale ? json::get<Vector2D>(*scale, base.scale) : base.scale;
  record.image = string_or(value, "image", base.image);
  record.scene = string_or(value, "scene", base.scene);
  record.depth = depth_or(value, base.depth);
  return record;
}

void AchievementData::to_json(json::Tokens& tokens, const AchievementData& record) {
  tokens.emplace_back("{");
  json::write_pair(tokens, "event", record.event);
  json::write_pair(tokens, "achievement", record.achievement);
  json::write_pair(tokens, "position", record.position);
  json::write_pair(tokens, "scale", record.scale);
  json::write_pair(tokens, "image", record.image);
  json::write_pair(tokens, "scene", record.scene);
  json::write_pair(tokens, "depth", record.depth, true);
  tokens.emplace_back("}");
}

}  // namespace Corvale::game
