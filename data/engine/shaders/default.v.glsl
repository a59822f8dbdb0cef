#version 430 core
// Textured quads: sprites, backgrounds and scrolling layers.

layout(location = 0) in vec4 vertex;  // corner x, y and its texture coordinates
layout(location = 1) in vec3 entity_offset;
layout(location = 2) in vec2 entity_texture_size;
layout(location = 3) in vec2 entity_scale;
layout(location = 4) in float entity_alpha;
layout(location = 5) in vec2 entity_uv_scale;
layout(location = 6) in vec2 entity_time_scroll;
layout(location = 7) in vec2 entity_day_scroll;
layout(location = 8) in float entity_rotation;
layout(location = 9) in vec3 entity_hsv;

layout(std140, binding = 0) uniform constants {
  mat4 projection;
  vec2 resolution;
  float time;
  float day;
};

out vec2 uv;
out float alpha;
out vec3 hsv;

#inject rotate
#inject picture_size

void main() {
  vec2 corner = rotate(vertex.xy * picture_size(entity_scale, entity_texture_size), entity_rotation);
  // The depth only orders the queue; the picture stays inside the clip range.
  gl_Position = projection * vec4(corner + entity_offset.xy, 0.0, 1.0);
  // A zero texture-coordinate scale is an unset one.
  vec2 uv_scale = mix(entity_uv_scale, vec2(1.0), equal(entity_uv_scale, vec2(0.0)));
  uv = vertex.zw * uv_scale + entity_time_scroll * time + entity_day_scroll * day;
  alpha = entity_alpha;
  hsv = entity_hsv;
}
