/*
 * Plain float value types, zero by default, whose arithmetic works member by member and can run at
 * compile time.
 */
#pragma once

namespace Corvale {

// World positions, sizes and directions; the window height spans 1.0 world unit.
struct Vector2D {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2D() = default;
  constexpr Vector2D(float x_, float y_) : x(x_), y(y_) {}

  // Exact, without a tolerance; a NaN member makes a vector unequal even to itself.
  friend constexpr bool operator==(const Vector2D&, const Vector2D&) = default;
  constexpr Vector2D operator+(const Vector2D& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2D operator-(const Vector2D& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2D operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2D& operator+=(const Vector2D& o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2D& operator-=(const Vector2D& o) { x -= o.x; y -= o.y; return *this; }
};

// An aggregate: braces fill it in order, so {1, 2} leaves z at 0.
struct vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend constexpr bool operator==(const vec3&, const vec3&) = default;
};

}  // namespace Corvale
