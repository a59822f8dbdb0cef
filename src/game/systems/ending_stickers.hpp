#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>

namespace Corvale {
class System;
}

namespace Corvale::game {

struct StickerRow {
  const char* sticker;      // entity with a sprite sheet: frame 0 earned, frame 1 not
  const char* achievement;  // key of the achievement system's "achievements" map
};

inline constexpr std::array<StickerRow, 5> ending_stickers{{
    {"pumpkin_sticker", "big_pumpy_harvest"},
    {"dragonfruit_sticker", "dragonfruit_center"},
    {"starfruit_sticker", "lotta_starfruit"},
    {"mangosteen_sticker", "mangosteen_corners"},
    {"zidedid_sticker", "achievements_complete"},
}};

inline constexpr int earned_sticker_frame = 0;
inline constexpr int unearned_sticker_frame = 1;

// The names of the earned achievements, read through the system's reflected
// "achievements" member so the map is only looked at: asking for a key it lacks must
// not add a record, which would be saved later as an empty achievement.
std::set<std::string> earned_achievements(const std::shared_ptr<System>& achievements);

// Sets every sticker sheet of the ending from the earned flags. Stickers that are
// missing, or have no sprite sheet, are left out.
void show_ending_stickers(const std::set<std::string>& earned);

}  // namespace Corvale::game
