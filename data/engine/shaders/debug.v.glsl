#version 430 core
// Debug lines, drawn above everything else.

layout(location = 0) in vec3 vertex;

layout(std140, binding = 0) uniform constants {
  mat4 projection;
  vec2 resolution;
  float time;
  float day;
};

void main() {
  gl_Position = projection * vec4(vertex.xy, 0.0, 1.0);
}
