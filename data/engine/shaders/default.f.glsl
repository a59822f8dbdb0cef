#version 430 core

in vec2 uv;
in float alpha;
in vec3 hsv;

layout(binding = 0) uniform sampler2D picture;

out vec4 colour;

#inject rgb_to_hsv
#inject hsv_to_rgb
#inject adjust_hsv

void main() {
  vec4 texel = texture(picture, uv);
  colour = vec4(adjust_hsv(texel.rgb, hsv), texel.a * alpha);
}
