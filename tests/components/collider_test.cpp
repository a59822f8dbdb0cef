/*
 * Runs pairs of colliders through ColliderComponent::collides and compares the contact, normal and
 * penetration it reports. The table covers both argument orders, origins, edges and the shape
 * pairs that never hit, while two further tests call the point functions directly with input that
 * could produce NaN. A hit needs a point against a circle or an aabb; a miss must leave the result
 * as it was.
 */
#include "components/collider_component.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Corvale::testing {
namespace {

// The parts of a collider that decide a hit. The origin defaults to zero, so a row names it only
// when it shifts the shape.
struct Shape {
  ColliderShape shape;
  Vector2D radius;
  Vector2D origin{};
};

ColliderComponent collider(const Shape& s) {
  ColliderComponent c;
  c.shape = s.shape;
  c.radius = s.radius;
  c.origin = s.origin;
  return c;
}

const Shape point{ColliderShape::point, {}};
// Only radius.x counts for a circle. With radius {1, 5}, a point 2 above the centre still misses.
const Shape unit_circle{ColliderShape::circle, {1, 0}};
const Shape unit_box{ColliderShape::aabb, {1, 1}};

// Normal and penetration are compared only for hits, so rows that miss leave them out.
struct HitCase {
  const char* what;
  Shape a;
  Vector2D a_position;
  Shape b;
  Vector2D b_position;
  bool hit;
  Vector2D normal{};
  Vector2D penetration{};
};

// The normal points from the circle or box towards the point, whichever argument comes first, and
// penetration is the depth along it. A point at (0.5, 0) in a circle of radius 2 is 1.5 deep. In a
// unit box, (0.5, 0.1) is 0.5 from the x edge and 0.9 from the y edge, so x wins; equal depths go
// to y, and a zero offset counts as positive.
const std::vector<HitCase> hit_cases = {
    {"point on the circle", point, {0, 0}, unit_circle, {1, 0}, true, {-1, 0}, {0, 0}},
    {"point just outside the circle", point, {0, 0}, {ColliderShape::circle, {0.99f, 0}}, {1, 0}, false},
    {"circle first, point second", unit_circle, {1, 0}, point, {0, 0}, true, {-1, 0}, {0, 0}},
    {"point inside the circle", point, {0.5f, 0}, {ColliderShape::circle, {2, 0}}, {0, 0}, true, {1, 0}, {1.5f, 0}},
    {"circle radius y is not used", point, {0, 2}, {ColliderShape::circle, {1, 5}}, {0, 0}, false},
    {"nearer x edge wins", point, {0.5f, 0.1f}, unit_box, {0, 0}, true, {1, 0}, {0.5f, 0}},
    {"equal depths go to y", point, {0.5f, 0.5f}, unit_box, {0, 0}, true, {0, 1}, {0, 0.5f}},
    {"point on the left edge", point, {-1, 0}, unit_box, {0, 0}, true, {-1, 0}, {0, 0}},
    {"point on a corner", point, {1, -1}, unit_box, {0, 0}, true, {0, -1}, {0, 0}},
    {"point at the box centre", point, {0, 0}, unit_box, {0, 0}, true, {0, 1}, {0, 1}},
    {"point just right of the box", point, {1.001f, 0}, unit_box, {0, 0}, false},
    {"point just below the box", point, {0, -1.001f}, unit_box, {0, 0}, false},
    {"box first, point second", unit_box, {0, 0}, point, {-0.75f, 0.5f}, true, {-1, 0}, {-0.25f, 0}},
    {"empty box hit at its centre", point, {3, 3}, {ColliderShape::aabb, {0, 0}}, {3, 3}, true, {0, 1}, {0, 0}},
    {"empty box missed beside it", point, {3.001f, 3}, {ColliderShape::aabb, {0, 0}}, {3, 3}, false},
    {"box origin moves the box onto the point", point, {2.5f, 0}, {ColliderShape::aabb, {1, 1}, {2, 0}}, {0, 0}, true,
     {1, 0}, {0.5f, 0}},
    {"box origin moves the box off the point", point, {0, 0}, {ColliderShape::aabb, {1, 1}, {2, 0}}, {0, 0}, false},
    {"point origin moves the point into the circle", {ColliderShape::point, {}, {1, 0}}, {0, 0},
     {ColliderShape::circle, {0.5f, 0}}, {1, 0}, true, {0, 1}, {0, 0.5f}},
    {"two points", point, {0, 0}, point, {0, 0}, false},
    {"two circles", unit_circle, {0, 0}, unit_circle, {0, 0}, false},
    {"two boxes", unit_box, {0, 0}, unit_box, {0, 0}, false},
    {"circle and box", unit_circle, {0, 0}, unit_box, {0, 0}, false},
    {"point and oval", point, {0, 0}, {ColliderShape::oval, {1, 1}}, {0, 0}, false},
    {"polygon and point", {ColliderShape::polygon, {1, 1}}, {0, 0}, point, {0, 0}, false},
    {"unknown and point", {ColliderShape::unknown, {1, 1}}, {0, 0}, point, {0, 0}, false},
    {"point and unknown", point, {0, 0}, {ColliderShape::unknown, {1, 1}}, {0, 0}, false},
};

TEST(ColliderHits, Table) {
  // No expected value in the table is -7, so any write to the result on a miss shows up.
  const Vector2D untouched{-7, -7};
  for (const HitCase& c : hit_cases) {
    SCOPED_TRACE(c.what);
    Collision result{untouched, untouched, untouched};
    const ColliderComponent a = collider(c.a);
    const Vector2D a_position = c.a_position;
    const Vector2D b_position = c.b_position;
    // A wrong answer ends the whole test at this row, since the checks below depend on which
    // outcome it was.
    ASSERT_EQ(a.collides(result, collider(c.b), a_position, b_position), c.hit);
    if (!c.hit) {
      EXPECT_EQ(result.contact, untouched);
      EXPECT_EQ(result.normal, untouched);
      EXPECT_EQ(result.penetration, untouched);
      continue;
    }
    // The contact is the tested point, origin included.
    const bool point_first = c.a.shape == ColliderShape::point;
    // Every row that hits has exactly one point, so when a is not the point, b is.
    const Vector2D expected_contact = point_first ? c.a_position + c.a.origin : c.b_position + c.b.origin;
    EXPECT_FLOAT_EQ(result.contact.x, expected_contact.x);
    EXPECT_FLOAT_EQ(result.contact.y, expected_contact.y);
    EXPECT_FLOAT_EQ(result.normal.x, c.normal.x);
    EXPECT_FLOAT_EQ(result.normal.y, c.normal.y);
    EXPECT_FLOAT_EQ(result.penetration.x, c.penetration.x);
    EXPECT_FLOAT_EQ(result.penetration.y, c.penetration.y);
  }
}

// At the centre the offset has length zero, and normalising it by division would give NaN. Any
// finite direction is accepted here.
TEST(ColliderHits, PointOnTheCircleCentreGivesNumbers) {
  Collision result;
  ASSERT_TRUE(collide_point_circle(result, {2, 2}, {2, 2}, {0.5f, 0}));
  EXPECT_TRUE(std::isfinite(result.normal.x) && std::isfinite(result.normal.y));
  EXPECT_TRUE(std::isfinite(result.penetration.x) && std::isfinite(result.penetration.y));
}

// Comparisons with NaN are false, so a check that only rejects points lying too far away would
// report a hit.
TEST(ColliderHits, PointThatIsNoNumberMisses) {
  Collision result;
  const float nan = std::nanf("");
  EXPECT_FALSE(collide_point_circle(result, {nan, 0}, {0, 0}, {1, 0}));
  EXPECT_FALSE(collide_point_aabb(result, {nan, 0}, {0, 0}, {1, 1}));
}

}  // namespace
}  // namespace Corvale::testing
