#include "components/collider_component.hpp"

#include "core/reflection/binding.hpp"

#include <cmath>

namespace Corvale {

const Schema ColliderComponent::schema{3, {
    bind<&ColliderComponent::shape>("shape"),
    bind<&ColliderComponent::origin>("origin"),
    bind<&ColliderComponent::radius>("radius"),
    bind<&ColliderComponent::audible>("audible"),
}};

bool collide_point_circle(Collision& result, Vector2D point, Vector2D centre, Vector2D radius) {
  const float r = radius.x;
  const float dx = centre.x - point.x;
  const float dy = centre.y - point.y;
  // Phrased as the hit condition so that a NaN coordinate misses.
  if (!(r * r >= dx * dx + dy * dy)) return false;
  const Vector2D d = point - centre;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  result.contact = point;
  // At the very centre every direction is as near; pick up, as the box test does.
  result.normal = distance > 0.0f ? Vector2D{d.x / distance, d.y / distance} : Vector2D{0.0f, 1.0f};
  result.penetration = result.normal * (r - distance);
  return true;
}

bool collide_point_aabb(Collision& result, Vector2D point, Vector2D centre, Vector2D half) {
  const bool inside = point.x >= centre.x - half.x && point.x <= centre.x + half.x &&
                      point.y >= centre.y - half.y && point.y <= centre.y + half.y;
  if (!inside) return false;
  // The centre itself counts as the right and top half.
  const float sign_x = point.x < centre.x ? -1.0f : 1.0f;
  const float sign_y = point.y < centre.y ? -1.0f : 1.0f;
  Vector2D normal{sign_x, sign_y};
  Vector2D penetration{centre.x + sign_x * half.x - point.x, centre.y + sign_y * half.y - point.y};
  // The axis with the nearer edge wins; a tie goes to y.
  if (penetration.y * sign_y > penetration.x * sign_x) {
    normal.y = 0.0f;
    penetration.y = 0.0f;
  } else {
    normal.x = 0.0f;
    penetration.x = 0.0f;
  }
  result.contact = point;
  result.normal = normal;
  result.penetration = penetration;
  return true;
}

bool ColliderComponent::collides(Collision& result, const ColliderComponent& other, Vector2D position,
                                 Vector2D other_position) const {
  position += origin;
  other_position += other.origin;
  if (shape == ColliderShape::point) {
    if (other.shape == ColliderShape::circle) return collide_point_circle(result, position, other_position, other.radius);
    if (other.shape == ColliderShape::aabb) return collide_point_aabb(result, position, other_position, other.radius);
  } else if (other.shape == ColliderShape::point) {
    if (shape == ColliderShape::circle) return collide_point_circle(result, other_position, position, radius);
    if (shape == ColliderShape::aabb) return collide_point_aabb(result, other_position, position, radius);
  }
  return false;
}

}  // namespace Corvale
