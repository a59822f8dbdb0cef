// A quad or a sprite frame writes its inputs straight into the shader's values when they
// fit exactly; whatever inputs a shader declares (wider, narrower, missing, extra), the
// instance it stages must be the one that setting each input by name and pushing the
// instance stages.
#include "gl/gl_context_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

// The colour is fixed because the comparison is of staged bytes, not pixels; this half only has to
// link with each generated vertex shader.
const char* const fragment = R"(#version 430 core
out vec4 colour;
void main() { colour = vec4(1.0); }
)";

// A vertex shader that reads every input it declares (the declarations are "type name").
std::string vertex_with(const std::vector<std::string>& inputs) {
  // Location 0 stays with the vertex, and the inputs take 1 upwards in list order. Dropping one
  // therefore moves those after it: without entity_day_scroll, entity_rotation goes from location
  // 8 to 7.
  std::string source = "#version 430 core\nlayout(location = 0) in vec4 vertex;\n";
  // Each input is added to the position because a GLSL compiler may drop an input that is never
  // read, and a dropped input would no longer be one the shader declares.
  std::string sum = "vertex";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    source += "layout(location = " + std::to_string(i + 1) + ") in " + inputs[i] + ";\n";
    // The split is at the first space, so a declaration needs exactly one space between type and
    // name and no semicolon.
    const std::string type = inputs[i].substr(0, inputs[i].find(' '));
    const std::string name = inputs[i].substr(inputs[i].find(' ') + 1);
    // Narrow inputs are filled up with zeros to make a vec4. A float needs no padding, since
    // vec4(x) spreads one number over four components.
    const std::string padding = type == "vec2" ? ", 0.0, 0.0" : type == "vec3" ? ", 0.0" : "";
    sum += type == "vec4" ? " + " + name : " + vec4(" + name + padding + ")";
  }
  return source + "void main() { gl_Position = " + sum + "; }\n";
}

// The inputs are what the shader declares, which may differ from what the draw writes; the
// difference is what a case tests.
struct Variant {
  const char* label;
  bool sheet;  // drawn as a sprite frame, else as a quad
  std::vector<std::string> inputs;
};

class QuadStaging : public GlTest, public ::testing::WithParamInterface<Variant> {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    load_fixture_library();
    // The sides differ, so swapping width and height in entity_texture_size would show.
    make_texture("picture.png", red, 4, 2);
  }
  // Called twice per case with different names, giving two shaders with the same declarations and
  // so comparable staging.
  Shader describe(const std::string& name) const {
    Shader shader;
    shader.name = name;
    shader.vertex_source = vertex_with(GetParam().inputs);
    shader.fragment_source = fragment;
    return shader;
  }
  static std::vector<uint8_t> staged(const Shader& shader) { return shader.staging; }
};

// The inputs the quad and the sprite frame write, each as the draw gives it.
const std::vector<std::string> quad_inputs = {
    "vec3 entity_offset",     "vec2 entity_texture_size", "vec2 entity_scale",      "float entity_alpha",
    "vec2 entity_uv_scale",   "vec2 entity_time_scroll",  "vec2 entity_day_scroll", "float entity_rotation",
    "vec3 entity_hsv"};
const std::vector<std::string> sheet_inputs = {
    "vec3 entity_offset",        "vec2 entity_scale",     "vec2 entity_texture_size", "float entity_alpha",
    "vec3 entity_sprite_offset", "float entity_rotation", "vec3 entity_hsv"};

// The match is on the whole declaration, type included; if nothing matches, the list comes back
// unchanged. An empty replacement first blanks the entry and then erases it.
std::vector<std::string> changed(std::vector<std::string> inputs, const std::string& from, const std::string& to) {
  for (auto& input : inputs) {
    if (input == from) input = to;
  }
  if (to.empty()) std::erase(inputs, std::string());
  return inputs;
}

// The two extra_input cases also lack an input: entity_extra takes the place of one the draw
// writes, so they cover an ignored write and an untouched input together.
INSTANTIATE_TEST_SUITE_P(
    Inputs, QuadStaging,
    ::testing::Values(
        Variant{"quad_exact", false, quad_inputs},
        Variant{"quad_wider_input", false, changed(quad_inputs, "vec3 entity_hsv", "vec4 entity_hsv")},
        Variant{"quad_narrower_input", false, changed(quad_inputs, "vec2 entity_scale", "float entity_scale")},
        Variant{"quad_missing_input", false, changed(quad_inputs, "vec2 entity_day_scroll", "")},
        Variant{"quad_extra_input", false, changed(quad_inputs, "vec2 entity_day_scroll", "vec2 entity_extra")},
        Variant{"sheet_exact", true, sheet_inputs},
        Variant{"sheet_wider_input", true,
                changed(sheet_inputs, "vec3 entity_sprite_offset", "vec4 entity_sprite_offset")},
        Variant{"sheet_extra_input", true, changed(sheet_inputs, "float entity_alpha", "vec4 entity_extra")}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_P(QuadStaging, TheDrawStagesWhatSettingEachInputByNameStages) {
  const bool sheet = GetParam().sheet;
  // The draw calls stage into the shader registered as "sprite" or "default", so the generated one
  // has to take that name.
  graphics->load_shader(describe(sheet ? "sprite" : "default"));
  graphics->load_shader(describe("by_name"));
  Shader& drawn = *graphics->shaders.at(sheet ? "sprite" : "default");
  Shader& by_name = *graphics->shaders.at("by_name");
  // An input the draw does not write keeps what was set before, on both.
  for (Shader* shader : {&drawn, &by_name}) {
    if (shader->attributes.contains("entity_extra")) shader->set_parameter("entity_extra", {5.0f, 6.0f, 7.0f, 8.0f});
  }

  const Vector2D position{0.25f, -0.5f};
  // The depth of 3 less a hundredth of the height: 3 + 0.005 = 3.005.
  const float z = 3.0f - position.y / 100.0f;
  if (sheet) {
    // The 2, 3, 6 arrive together as entity_sprite_offset, and the 3 after them is the depth.
    graphics->draw_sprite("picture.png", gl_clamp_to_edge, gl_nearest, position, {0.5f, 0.75f}, 2, 3, 6, 3, 45.0f,
                          0.1f, 0.2f, 0.3f);
    by_name.set_parameter("entity_offset", {position.x, position.y, z});
    by_name.set_parameter("entity_scale", {0.5f, 0.75f});
    by_name.set_parameter("entity_texture_size", {4.0f, 2.0f});
    // draw_sprite takes no alpha, so the expected value is fully opaque.
    by_name.set_parameter("entity_alpha", {1.0f});
    by_name.set_parameter("entity_sprite_offset", {2.0f, 3.0f, 6.0f});
    by_name.set_parameter("entity_rotation", {45.0f});
    by_name.set_parameter("entity_hsv", {0.1f, 0.2f, 0.3f});
  } else {
    graphics->draw_textured("picture.png", gl_clamp_to_edge, gl_nearest, position, {0.5f, 0.75f}, 0.625f, 3,
                            {1.5f, 2.5f}, {0.125f, 0.25f}, {3.5f, 4.5f}, 45.0f, 0.1f, 0.2f, 0.3f);
    // These calls are the same for every quad case, so they also name inputs that the shader lacks
    // and give two numbers to the narrowed float entity_scale.
    by_name.set_parameter("entity_offset", {position.x, position.y, z});
    by_name.set_parameter("entity_texture_size", {4.0f, 2.0f});
    by_name.set_parameter("entity_scale", {0.5f, 0.75f});
    by_name.set_parameter("entity_alpha", {0.625f});
    by_name.set_parameter("entity_uv_scale", {1.5f, 2.5f});
    by_name.set_parameter("entity_time_scroll", {0.125f, 0.25f});
    by_name.set_parameter("entity_day_scroll", {3.5f, 4.5f});
    by_name.set_parameter("entity_rotation", {45.0f});
    by_name.set_parameter("entity_hsv", {0.1f, 0.2f, 0.3f});
  }
  // Pushing by hand stages the instance without queueing a draw, which is why the queue holds one
  // entry below.
  by_name.push_instance();
  ASSERT_EQ(graphics->render_queue.size(), 1u);
  // Bytes can be compared meaningfully only when both instances have the same length, so a
  // differing stride ends the test here.
  ASSERT_EQ(drawn.instance_stride, by_name.instance_stride);
  EXPECT_EQ(staged(drawn), staged(by_name));
  // And the inputs hold what they were given, as after setting them one by one.
  for (const auto& [attribute, record] : drawn.attributes) {
    if (!record.per_instance) continue;
    const auto location = static_cast<std::size_t>(record.location);
    const auto mine = drawn.slot_values(location);
    // The location is looked up again by name in the second shader instead of reusing the first
    // one's.
    const auto theirs = by_name.slot_values(static_cast<std::size_t>(by_name.attributes.at(attribute).location));
    EXPECT_EQ(std::vector<float>(mine.begin(), mine.end()), std::vector<float>(theirs.begin(), theirs.end()))
        << attribute;
  }
  // Draws the queued instance as well, so that it passes through rendering; no pixel is checked.
  clear_frame();
  graphics->render();
}

}  // namespace
}  // namespace Corvale::testing
