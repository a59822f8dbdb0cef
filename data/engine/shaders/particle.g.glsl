#version 430 core

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

layout(std140, binding = 0) uniform constants {
  mat4 projection;
  vec2 resolution;
  float time;
  float day;
};

in Particle {
  vec2 position;
  vec2 half_size;
  float angle;
  vec3 hsv;
  float alpha;
  vec2 frames;
  float total;
  float alive;
  float depth;
} particle[];

out vec2 uv;
out vec3 hsv;
out float alpha;

#inject rotate
#inject frame_uv

void main() {
  // Particles not yet born or already expired are not drawn at all.
  if (particle[0].alive < 0.5) return;
  const vec2 corners[4] = vec2[4](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 1.0));
  for (int i = 0; i < 4; ++i) {
    vec2 offset = rotate((corners[i] * 2.0 - 1.0) * particle[0].half_size, particle[0].angle);
    // Depth only orders the queue; a tiny z keeps it inside the clip range.
    gl_Position = projection * vec4(particle[0].position + offset, clamp(particle[0].depth * 1.0e-6, -0.5, 0.5), 1.0);
    uv = frame_uv(corners[i], particle[0].frames.x, particle[0].frames.y, particle[0].total);
    hsv = particle[0].hsv;
    alpha = particle[0].alpha;
    EmitVertex();
  }
  EndPrimitive();
}
