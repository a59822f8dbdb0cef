#pragma once

#include "core/event.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Corvale {
class Entity;
class GameObject;
class EventSystem;
}  // namespace Corvale

namespace Corvale::game {

class GardenSystem;

// The payload of the big pumpkin's events: its quadrant and where it stands.
class BigPumpyEventData : public EventData {
 public:
  BigPumpyEventData() = default;
  BigPumpyEventData(Corner corner_, Vector2D position_) : corner(corner_), position(position_) {}

  Corner corner = Corner::unknown;
  Vector2D position;
};

using EntitySet = std::set<std::shared_ptr<Entity>>;
// Adds the pattern's growing tiles to the mythical set M (setting their mythicality)
// and its completed tiles to the special set S.
using PatternFunction = std::function<void(EntitySet& mythical, EntitySet& special)>;

void pumpkin_pattern(EntitySet& mythical, EntitySet& special);
void starfruit_pattern(EntitySet& mythical, EntitySet& special);
void dragonfruit_pattern(EntitySet& mythical, EntitySet& special);
void mangosteen_pattern(EntitySet& mythical, EntitySet& special);

// Plant type name -> pattern function; one table for the whole program.
const std::map<std::string, PatternFunction>& special_patterns();

// The big-pumpkin object standing in each quadrant (empty while there is none); one
// table for the whole program, holding exactly the four corners.
std::map<Corner, std::shared_ptr<GameObject>>& big_pumpies();

// The four centre pairs (quadrant, place) and whether a pair is one of them.
bool is_centre_tile(Corner quadrant, Corner place);

// Starts the big pumpkin of a quadrant: rumble, "on_biggus_pumpus", and 2.0 s later
// the thud, "on_big_pumpy" and "on_pumpkin_appear".
void start_big_pumpkin(Corner quadrant);

// The special patterns' listeners, subscribed by the garden system's initialize.
void on_big_pumpy(const Event& event);
void on_big_pumpy_clicked(Corner corner, const Event& event);
void on_lotta_starfruit(const Event& event);
void on_mangosteen_corners(const Event& event);
void on_dragonfruit_center(const Event& event);

}  // namespace Corvale::game
