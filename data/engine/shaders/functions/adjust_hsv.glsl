// Shifts the hue by adjust.x turns and scales saturation and value by adjust.y and
// adjust.z. All three zero means "not set" (a freshly made component) and changes
// nothing. Needs rgb_to_hsv and hsv_to_rgb injected before it.
vec3 adjust_hsv(vec3 colour, vec3 adjust) {
  if (adjust == vec3(0.0)) return colour;
  vec3 hsv = rgb_to_hsv(colour);
  hsv.x = fract(hsv.x + adjust.x);
  hsv.y = clamp(hsv.y * adjust.y, 0.0, 1.0);
  hsv.z = max(hsv.z * adjust.z, 0.0);
  return hsv_to_rgb(hsv);
}
