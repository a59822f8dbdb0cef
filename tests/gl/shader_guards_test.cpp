// Shader sources that used to crash the renderer: a location declared twice (the
// upload read past the staged bytes), a very long line (std::regex overflowed the
// stack), and GL objects left for destructors that ran without a context.
#include "gl/gl_context_fixture.hpp"
#include "utility/log_capture.hpp"

#include <gmock/gmock.h>

#include <string>

namespace Corvale::testing {
namespace {

using ::testing::HasSubstr;

const char* const fragment = R"(#version 430 core
out vec4 colour;
void main() { colour = vec4(1.0); }
)";

// An old declaration left in a block comment and one in an "#if 0" branch: the
// compiler sees neither, the reflection reads both.
const char* const duplicated = R"(#version 430 core
layout(location = 0) in vec4 vertex;
layout(location = 1) in vec4 entity_position;
/*
layout(location = 1) in vec4 entity_old_position;
*/
#if 0
layout(location = 2) in vec4 entity_position;
#endif
layout(location = 3) in vec2 entity_scale;
void main() { gl_Position = vec4(vertex.xy * entity_scale + entity_position.xy, 0.0, 1.0); }
)";

class ShaderGuards : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    set_critical_error_handler([] { throw CriticalError(); });
  }
  Shader describe(const std::string& name, const std::string& vertex) {
    Shader shader;
    shader.name = name;
    shader.vertex_source = vertex;
    shader.fragment_source = fragment;
    return shader;
  }
};

TEST_F(ShaderGuards, ALocationDeclaredTwiceIsRefusedAndTheStrideMatchesTheStagedBytes) {
  LogCapture capture;
  graphics->load_shader(describe("twice", duplicated));
  Shader& shader = *graphics->shaders.at("twice");
  EXPECT_THAT(capture.text(), HasSubstr("[   error] <Corvale nc> Shader twice: vertex input entity_old_position "
                                        "declares location 1 again (it is entity_position's); ignored"));
  EXPECT_THAT(capture.text(), HasSubstr("Shader twice: vertex input entity_position is declared again at location 2"));
  EXPECT_EQ(shader.attributes.size(), 3u);
  EXPECT_EQ(shader.attributes.at("entity_position").location, 1);
  EXPECT_FALSE(shader.slots[2].per_instance);
  EXPECT_EQ(shader.instance_stride, (4u + 2u) * sizeof(float));

  // Staging and submitting many instances stays within the staged bytes (under the
  // sanitizer the old stride read past them).
  for (int i = 0; i < 64; ++i) {
    shader.set_parameter("entity_position", {static_cast<float>(i), 0.0f, 0.0f, 1.0f});
    shader.set_parameter("entity_scale", {1.0f, 1.0f});
    EXPECT_EQ(shader.push_instance(), i);
  }
  EXPECT_EQ(shader.staging.size(), 64u * shader.instance_stride);
  for (int i = 63; i >= 0; --i) shader.add_instance(i);
  EXPECT_EQ(shader.submission.size(), shader.staging.size());
  shader.upload_submission();
  shader.reset_frame();
}

TEST_F(ShaderGuards, AddingAnInstanceNeverReadsPastTheStagedBytes) {
  graphics->load_shader(describe("plain", duplicated));
  Shader& shader = *graphics->shaders.at("plain");
  shader.push_instance();
  // As if the staged bytes had been lost: the submission must refuse, not read on.
  shader.staging.clear();
  EXPECT_THROW(shader.add_instance(0), CriticalError);
}

// The old scanners were std::regex, which recursed once per character of a line.
TEST_F(ShaderGuards, AVeryLongLineIsScannedWithoutRecursion) {
  load_fixture_library();
  const std::string long_line = "const float table[] = float[](" + std::string(60000, '1') + ");";
  const std::string vertex = std::string("#version 430 core\n") +
                             "layout(location = 0) in vec4 vertex;\n"
                             "layout(location = 1) in vec2 entity_offset;\n"
                             "layout(std140, binding = 0) uniform constants { mat4 projection; vec2 resolution; "
                             "float time; float day; };\n"
                             "// " + std::string(60000, 'x') + "\n"
                             "#inject to_clip\n"
                             "void main() { gl_Position = to_clip(vertex.xy + entity_offset); }\n";
  const std::string expanded = preprocess_injections(Shader{}, vertex + long_line + "\n");
  EXPECT_THAT(expanded, HasSubstr("///vvv INJECTED vvv"));
  EXPECT_THAT(expanded, HasSubstr(long_line));

  // A function file that is one long line, and one whose head follows a long line.
  const ShaderFunction function = ShaderFunction::parse(std::string(60000, ' ') + "\nfloat f(float t) { return t; }");
  EXPECT_EQ(function.name, "f");
  EXPECT_EQ(function.parameters, "(float t)");
  EXPECT_TRUE(ShaderFunction::parse("float g(" + std::string(60000, 'a') + "\n").name.empty());
  EXPECT_TRUE(ShaderFunction::parse(std::string(60000, '#') + "\n").name.empty());
  const std::string directive_line = "x " + std::string(60000, '#') + "#inject to_clip";
  EXPECT_THAT(preprocess_injections(Shader{}, directive_line), HasSubstr("///vvv INJECTED vvv"));

  graphics->load_shader(describe("long", vertex));
  Shader& shader = *graphics->shaders.at("long");
  EXPECT_NE(shader.program, 0u);
  EXPECT_EQ(shader.attributes.size(), 2u);
  EXPECT_EQ(shader.instance_stride, 2u * sizeof(float));
}

TEST_F(ShaderGuards, TheScannersKeepTheirPatternsMeaning) {
  // Several declarations of one kind in one file, each on its own line.
  graphics->load_shader(describe("spaced", R"(#version 430 core
   layout (location = 0 ) in vec4 vertex;
layout(location=1)in vec2 entity_a;  layout(location = 2) in vec2 entity_not_at_a_line_start;
layout(location = 3) in
  float entity_b;
/*
layout(location = 4) int wrong;
*/
uniform mat4 m;
void main() { gl_Position = vertex + vec4(entity_a, entity_b, 0.0) + m[0]; }
)"));
  Shader& shader = *graphics->shaders.at("spaced");
  EXPECT_EQ(shader.attributes.size(), 3u);
  EXPECT_TRUE(shader.attributes.contains("vertex"));
  EXPECT_TRUE(shader.attributes.contains("entity_a"));
  EXPECT_TRUE(shader.attributes.contains("entity_b"));  // the declaration may span lines
  EXPECT_FALSE(shader.attributes.contains("entity_not_at_a_line_start"));
  EXPECT_FALSE(shader.attributes.contains("wrong"));
}

TEST_F(ShaderGuards, GlObjectsAreReleasedWhileTheContextIsCurrent) {
  make_texture("picture.png", red);
  graphics->load_texture("picture.png");
  graphics->load_shader(describe("released", duplicated));
  auto shader = graphics->shaders.at("released");
  auto texture = graphics->get_texture("picture.png");
  ASSERT_TRUE(texture);
  const GLuint program = shader->program;
  const GLuint vertex_array = shader->vertex_array;
  const GLuint texture_id = texture->id;
  ASSERT_TRUE(glIsProgram(program));
  ASSERT_TRUE(glIsTexture(texture_id));

  graphics->destroy_context();
  // The window's context is still current here, as it is when the game ends.
  EXPECT_FALSE(glIsProgram(program));
  EXPECT_FALSE(glIsVertexArray(vertex_array));
  EXPECT_FALSE(glIsTexture(texture_id));
  EXPECT_EQ(shader->program, 0u);
  EXPECT_EQ(shader->vertex_array, 0u);
  EXPECT_EQ(texture->id, 0u);
  EXPECT_EQ(graphics->meshes.at("quad")->buffer, 0u);
  graphics->create_context(window);
}

}  // namespace
}  // namespace Corvale::testing
