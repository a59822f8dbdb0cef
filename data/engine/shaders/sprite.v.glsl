#version 430 core
// One frame of a sprite sheet.

layout(location = 0) in vec4 vertex;
layout(location = 1) in vec3 entity_offset;
layout(location = 2) in vec2 entity_scale;
layout(location = 3) in vec2 entity_texture_size;
layout(location = 4) in float entity_alpha;
layout(location = 5) in vec3 entity_sprite_offset;  // frame, columns, total frames
layout(location = 6) in float entity_rotation;
layout(location = 7) in vec3 entity_hsv;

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
#inject frame_uv
#inject frame_pixels

void main() {
  float frame = entity_sprite_offset.x;
  float columns = entity_sprite_offset.y;
  float total = entity_sprite_offset.z;
  vec2 size = picture_size(entity_scale, frame_pixels(entity_texture_size, columns, total));
  gl_Position = projection * vec4(rotate(vertex.xy * size, entity_rotation) + entity_offset.xy, 0.0, 1.0);
  uv = frame_uv(vertex.zw, frame, columns, total);
  alpha = entity_alpha;
  hsv = entity_hsv;
}
