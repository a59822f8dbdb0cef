#version 430 core
// Particle clouds: one point per particle, animated from its start values to its
// targets over its lifespan; the geometry stage turns live ones into quads.

layout(location = 0) in vec3 timing;           // birth, lifespan, loop count
layout(location = 1) in vec4 location;         // start x, y, target x, y
layout(location = 2) in vec4 size;             // start x, y, target x, y
layout(location = 3) in vec3 rotation;
layout(location = 4) in vec3 rotation_target;
layout(location = 5) in vec3 colour_hsv;
layout(location = 6) in vec3 colour_hsv_target;
layout(location = 7) in vec2 opacity;          // start, target
layout(location = 8) in float entity_depth;
layout(location = 9) in vec2 entity_scale;
layout(location = 10) in vec2 entity_texture_size;
layout(location = 11) in vec2 entity_frames;   // columns, frames

layout(std140, binding = 0) uniform constants {
  mat4 projection;
  vec2 resolution;
  float time;
  float day;
};

out Particle {
  vec2 position;
  vec2 half_size;
  float angle;
  vec3 hsv;
  float alpha;
  vec2 frames;  // frame shown, columns
  float total;
  float alive;
  float depth;
} particle;

#inject frame_pixels

void main() {
  float age = time - timing.x;
  float lifespan = timing.y;
  float t = lifespan > 0.0 ? age / lifespan : 2.0;
  particle.alive = (age >= 0.0 && t <= 1.0) ? 1.0 : 0.0;
  t = clamp(t, 0.0, 1.0);

  float columns = max(entity_frames.x, 1.0);
  float frames = max(entity_frames.y, 1.0);
  vec2 pixels = frame_pixels(entity_texture_size, columns, frames);
  float aspect = pixels.y > 0.0 ? pixels.x / pixels.y : 1.0;
  vec2 scale = mix(size.xy, size.zw, t) * entity_scale;

  particle.position = mix(location.xy, location.zw, t);
  particle.half_size = 0.5 * vec2(scale.x * aspect, scale.y);
  particle.angle = mix(rotation.x, rotation_target.x, t);
  particle.hsv = mix(colour_hsv, colour_hsv_target, t);
  particle.alpha = mix(opacity.x, opacity.y, t);
  // The frames play through max(loop count, 1) times over the particle's life.
  float loops = max(timing.z, 1.0);
  float frame = t >= 1.0 ? frames - 1.0 : floor(fract(t * loops) * frames);
  particle.frames = vec2(frame, columns);
  particle.total = frames;
  particle.depth = entity_depth;
  gl_Position = vec4(particle.position, 0.0, 1.0);
}
