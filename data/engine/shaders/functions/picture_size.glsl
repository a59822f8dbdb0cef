// World size of a picture: its height is scale.y, its width keeps the picture's
// proportions (pixel size given) and follows scale.x, so a negative x mirrors it.
vec2 picture_size(vec2 scale, vec2 pixels) {
  float aspect = pixels.y > 0.0 ? pixels.x / pixels.y : 1.0;
  return vec2(scale.x * aspect, scale.y);
}
