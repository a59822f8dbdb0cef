#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

namespace Corvale {

// What a hit test found; filled only on a hit.
struct Collision {
  // The tested point.
  Vector2D contact;
  // Circle: unit vector from the centre towards the point; box: the unit axis vector
  // towards the nearer edge.
  Vector2D normal;
  // Moves the point out to the boundary along the normal.
  Vector2D penetration;
};

// A point against a circle of radius radius.x; a point on the circle hits.
bool collide_point_circle(Collision& result, Vector2D point, Vector2D centre, Vector2D radius);
// A point against an axis-aligned box of half extents half; points on the edges hit.
bool collide_point_aabb(Collision& result, Vector2D point, Vector2D centre, Vector2D half);

// A simple shape the cursor can hit, placed at origin from the entity's position.
class ColliderComponent : public Type<Component, ColliderComponent> {
 public:
  static constexpr const char* type_key_text = "collider";
  static const Schema schema;

  // Only a point against a circle or a box, in either order, can hit; every other
  // pair misses and leaves the result alone.
  bool collides(Collision& result, const ColliderComponent& other, Vector2D position, Vector2D other_position) const;

  ColliderShape shape = ColliderShape::unknown;
  Vector2D origin;
  // Circle: x is the radius; box: the half extents.
  Vector2D radius;
  // Pressing the object raises the UI press event.
  bool audible = false;
};

}  // namespace Corvale
