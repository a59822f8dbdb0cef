/*
 * Follows a shader from source text to a linked GL program. The first tests need no GL context:
 * they split function files at their heads and expand #inject directives from a shared function
 * library. The later ones load fixture shaders through graphics and inspect the reflected inputs,
 * staged bytes, vertex array and log. Expansion draws on the library, so functions are loaded
 * before the shaders that inject them.
 */
#include "gl/gl_context_fixture.hpp"
#include "utility/log_capture.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

namespace Corvale::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A file that cannot be opened gives an empty string, so a missing dump shows up as a failed text
// match.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The opening brace belongs to no part: the prefix stops before the return type and the body
// starts with the newline after the brace. Joining the parts again means putting the brace back.
TEST(ShaderFunctionTest, SplitsAFileAroundItsFunctionHead) {
  ShaderFunction function =
      ShaderFunction::parse("// the slow one\nfloat wave_slow(float t)\n{\n  return 0.5;\n}\n");
  EXPECT_EQ(function.name, "wave_slow");
  EXPECT_EQ(function.return_type, "float");
  EXPECT_EQ(function.parameters, "(float t)");
  EXPECT_EQ(function.prefix, "// the slow one\n");
  EXPECT_EQ(function.body, "\n  return 0.5;\n}\n");

  // A constant has a type and a name but no parameter list; an empty name reports that no head was
  // found.
  EXPECT_TRUE(ShaderFunction::parse("const float HALF = 0.5;\n").name.empty());
}

// One expansion: inject maps the name a directive asks for to the function taken instead. The
// label becomes part of the test's name, so it must be unique and hold just letters, digits and
// underscores.
struct InjectCase {
  const char* label;
  std::map<std::string, std::string, std::less<>> inject;
  std::string source;
  std::string expected;
};

// The library outlives a single test, so it is emptied before loading, to keep out earlier
// functions, and again afterwards, to leave none behind.
class InjectTest : public ::testing::TestWithParam<InjectCase> {
 protected:
  void SetUp() override {
    shader_library().clear();
    load_shader_functions(PathRoot::none, std::string(CORVALE_FIXTURES_DIR) + "/gl/functions");
  }
  void TearDown() override { shader_library().clear(); }
};

// Builds the block that replaces a directive. The body already starts with a newline, so a blank
// line follows the brace. The block ends with its own newline, and the cases add another because
// the directive's line end stays in the text.
std::string injected(const std::string& head, const std::string& body, const std::string& prefix = "") {
  return "///vvv INJECTED vvv\n" + prefix + head + " {\n" + body + "\n///^^^ INJECTED ^^^\n";
}

const std::string wave_body = "\n  return 1.0;\n}\n";
const std::string fast_body = "\n  return 2.0;\n}\n";
const std::string slow_body = "\n  return 0.5;\n}\n";

// A mapped or fallback function is emitted under the name asked for, so calls to it still resolve:
// ripple gets the body and prefix of wave_slow. A repeated directive expands to nothing, since
// GLSL refuses a second definition of the same function, but its line end remains, hence two
// newlines after the block.
INSTANTIATE_TEST_SUITE_P(
    Directives, InjectTest,
    ::testing::Values(
        InjectCase{"by_name", {}, "a\n#inject wave\nb\n", "a\n" + injected("float wave(float t)", wave_body) + "\nb\n"},
        InjectCase{"mapped_keeps_the_asked_name",
                   {{"wave", "wave_fast"}},
                   "#inject wave\n",
                   injected("float wave(float t)", fast_body) + "\n"},
        InjectCase{"fallback_when_neither_is_known",
                   {},
                   "#inject ripple wave_slow\n",
                   injected("float ripple(float t)", slow_body, "// the slow one\n") + "\n"},
        InjectCase{"twice_in_one_stage_once", {}, "#inject wave\n#inject wave\n",
                   injected("float wave(float t)", wave_body) + "\n\n"},
        InjectCase{"behind_a_line_comment", {}, "// #inject wave\n", injected("float wave(float t)", wave_body) + "\n"},
        InjectCase{"unknown_function_vanishes", {}, "x\n#inject nothing_here\ny", "x\n\ny"},
        InjectCase{"later_file_wins", {}, "#inject twin\n", injected("float twin()", fast_body) + "\n"},
        InjectCase{"bare_directive_keeps_the_next_line", {}, "#inject\nwave\n", "#inject\nwave\n"},
        InjectCase{"names_only_on_its_own_line", {}, "#inject wave\nwave_slow;\n",
                   injected("float wave(float t)", wave_body) + "\nwave_slow;\n"},
        InjectCase{"no_directive", {}, "void main() {}\n", "void main() {}\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_P(InjectTest, ExpandsTheStage) {
  Shader shader;
  shader.inject = GetParam().inject;
  EXPECT_EQ(preprocess_injections(shader, GetParam().source), GetParam().expected);
}

using ShaderGlTest = GlTest;

TEST_F(ShaderGlTest, InjectedProgramCompilesAndItsInputsAreReflected) {
  load_fixture_library();
  LogCapture capture;
  Shader description = shader_from_fixture("reflected", "reflect", "reflect");
  description.inject = {{"wave", "wave_fast"}};
  graphics->load_shader(std::move(description));

  auto& shader = *graphics->shaders.at("reflected");
  ASSERT_NE(shader.program, 0u);
  GLint linked = 0;
  glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);

  struct Expected {
    const char* name;
    int32_t location;
    uint64_t size;
    bool per_instance;
    int offset;  // bytes, counted separately per binding
  };
  // The vertex input takes 4 floats, so tint starts at byte 16 of the per-vertex data;
  // entity_alpha takes 1 float, so entity_offset starts at byte 4 of the per-instance data.
  const Expected inputs[] = {{"vertex", 0, 4, false, 0},
                             {"entity_alpha", 1, 1, true, 0},
                             {"tint", 2, 3, false, 16},
                             {"entity_offset", 3, 2, true, 4}};
  ASSERT_EQ(shader.attributes.size(), std::size(inputs)) << "the input beyond slot 15 is not taken";
  for (const Expected& input : inputs) {
    SCOPED_TRACE(input.name);
    ASSERT_TRUE(shader.attributes.contains(input.name)) << "names are trimmed";
    const ShaderAttribute& attribute = shader.attributes.at(input.name);
    EXPECT_EQ(attribute.location, input.location);
    EXPECT_EQ(attribute.size, input.size);
    EXPECT_EQ(attribute.per_instance, input.per_instance);
    EXPECT_EQ(shader.slots[static_cast<std::size_t>(input.location)].per_instance, input.per_instance);
  }
  // entity_alpha and entity_offset make 1 + 2 floats of 4 bytes; tint is per vertex and adds
  // nothing.
  EXPECT_EQ(shader.instance_stride, 12u);
  EXPECT_THAT(capture.text(), HasSubstr("beyond the 16 attribute slots"));
  EXPECT_THAT(capture.text(), HasSubstr("Shader reflected registered to binding"));

  // Only the per-instance slots are staged, in location order.
  shader.set_parameter("entity_alpha", {0.5f, 9.0f, 9.0f, 9.0f});
  // The input holds two floats, so the surplus nines must not reach the staged bytes.
  shader.set_parameter("entity_offset", {1.0f, 2.0f, 9.0f, 9.0f});
  shader.set_parameter("tint", {7.0f, 7.0f, 7.0f, 0.0f});
  EXPECT_EQ(shader.push_instance(), 0);
  std::vector<float> staged(3);
  ASSERT_EQ(shader.staging.size(), staged.size() * sizeof(float));
  std::memcpy(staged.data(), shader.staging.data(), shader.staging.size());
  EXPECT_EQ(staged, (std::vector<float>{0.5f, 1.0f, 2.0f}));

  // The vertex array binds per-instance inputs to binding 1 and per-vertex ones to 0.
  glBindVertexArray(shader.vertex_array);
  for (const Expected& input : inputs) {
    GLint binding = -1, offset = -1;
    // Reads from the vertex array bound above. No expected value is -1, so a query that fails
    // cannot pass.
    glGetVertexAttribiv(static_cast<GLuint>(input.location), GL_VERTEX_ATTRIB_BINDING, &binding);
    glGetVertexAttribiv(static_cast<GLuint>(input.location), GL_VERTEX_ATTRIB_RELATIVE_OFFSET, &offset);
    EXPECT_EQ(binding, input.per_instance ? 1 : 0) << input.name;
    EXPECT_EQ(offset, input.offset) << input.name;
  }
  glBindVertexArray(0);
}

TEST_F(ShaderGlTest, ConfigurationEntriesRegisterUnderTheirAliasAndSkipMissingStages) {
  load_fixture_library();
  const std::string folder = std::string(CORVALE_FIXTURES_DIR) + "/gl/shaders";
  json::Document entries = json::parse(R"([
    {"name": "flat", "path": ")" + folder + R"("},
    {"name": "reflect", "path": ")" + folder + R"(", "inject": {"wave": "wave_fast"}, "alias": "waves"},
    {"name": "broken", "path": ")" + folder + R"("},
    {"name": "points", "path": ")" + folder + R"(", "alias": "cloud"}
  ])");
  LogCapture capture;
  graphics->load_shader_entries(entries, PathRoot::none);

  std::vector<std::string> names;
  // Shaders are visited by name, not in entry order: cloud comes last in the JSON and first here.
  graphics->for_each_shader([&](const std::string& name, const std::shared_ptr<Shader>&) { names.push_back(name); });
  // "broken" has no vertex file and is skipped without a message.
  EXPECT_EQ(names, (std::vector<std::string>{"cloud", "flat", "waves"}));
  EXPECT_THAT(capture.text(), Not(HasSubstr("broken")));
  const Shader& waves = *graphics->shaders.at("waves");
  EXPECT_EQ(waves.file_name, "reflect");
  EXPECT_EQ(waves.inject.at("wave"), "wave_fast");
  // A geometry stage is optional: its absence leaves the source empty and does not skip the entry.
  EXPECT_FALSE(graphics->shaders.at("cloud")->geometry_source.empty());
  EXPECT_TRUE(graphics->shaders.at("flat")->geometry_source.empty());
}

TEST_F(ShaderGlTest, ElidedParameterIsReportedOncePerShader) {
  load_fixture_library();
  graphics->load_shader(shader_from_fixture("reflected", "reflect", "reflect"));
  auto& shader = *graphics->shaders.at("reflected");
  LogCapture capture;
  shader.set_parameter("entity_missing", {1.0f});
  shader.set_parameter("entity_missing", {1.0f});
  std::string text = capture.text();
  const std::string warning = "Shader reflected parameter entity_missing was elided; consider removal.";
  ASSERT_THAT(text, HasSubstr(warning));
  // First and last occurrence coincide when there is exactly one. The assertion above rules out
  // zero, where both searches return npos.
  EXPECT_EQ(text.find(warning), text.rfind(warning));
}

// Turns a critical error into an exception, so that a test can observe it and carry on.
class ShaderFailureTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    set_critical_error_handler([] { throw CriticalError(); });
    load_fixture_library();
  }
};

// The handler throws, so the dump and both messages must be produced before the exception leaves
// load_shader.
TEST_F(ShaderFailureTest, FailedStageIsDumpedToErrorGlslAndIsFatal) {
  LogCapture capture;
  EXPECT_THROW(graphics->load_shader(shader_from_fixture("broken", "flat", "broken")), CriticalError);
  EXPECT_FALSE(graphics->shaders.contains("broken"));

  std::string dumped = read_file(home->save_folder() / "error.glsl");
  EXPECT_THAT(dumped, HasSubstr("this is not glsl"));
  EXPECT_THAT(dumped, HasSubstr("///vvv INJECTED vvv")) << "the expanded source is dumped";
  EXPECT_THAT(capture.text(), HasSubstr("Could not compile fragment shader, error: "));
  EXPECT_THAT(capture.text(), HasSubstr("Shader dumped to AppData, error.glsl"));
}

TEST_F(ShaderFailureTest, ProgramThatDoesNotLinkIsFatalAndNotRegistered) {
  LogCapture capture;
  EXPECT_THROW(graphics->load_shader(shader_from_fixture("unlinked", "frame", "unlinked")), CriticalError);
  EXPECT_FALSE(graphics->shaders.contains("unlinked"));
  EXPECT_THAT(capture.text(), HasSubstr("Could not link shader unlinked"));
  EXPECT_THAT(capture.text(), Not(HasSubstr("registered to binding")));
}

TEST_F(ShaderFailureTest, OutOfRangeInstanceIsFatal) {
  graphics->load_shader(shader_from_fixture("reflected", "reflect", "reflect"));
  auto& shader = *graphics->shaders.at("reflected");
  shader.push_instance();
  shader.add_instance(0);
  // One instance is staged, so 0 is the sole valid index: 1 equals the count and -1 lies below the
  // range.
  EXPECT_THROW(shader.add_instance(1), CriticalError);
  EXPECT_THROW(shader.add_instance(-1), CriticalError);
}

}  // namespace
}  // namespace Corvale::testing
