// Turns a point counter-clockwise about the origin by an angle in degrees.
vec2 rotate(vec2 point, float degrees) {
  float angle = radians(degrees);
  float c = cos(angle);
  float s = sin(angle);
  return vec2(c * point.x - s * point.y, s * point.x + c * point.y);
}
