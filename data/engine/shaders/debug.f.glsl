#version 430 core

out vec4 colour;

void main() {
  colour = vec4(0.2, 1.0, 0.3, 1.0);
}
