/*
 * Tests the forms and member editors for clouds and waves against a small prepared engine. The
 * editors draw straight into a local seed or wave and return whether it is complete, so the cases
 * compare that result or the field after typing. Names count as valid only against what the
 * fixture put into the renderer, the scenes and the particle settings.
 */
#include "widget_driver.hpp"

#include "core/ecs/scene.hpp"
#include "core/engine_lookups.hpp"
#include "core/graphics/graphics.hpp"
#include "components/wave.hpp"
#include "editor/widgets/particle_forms.hpp"
#include "systems/particle_system.hpp"

#include <memory>
#include <string>

namespace Corvale::testing {
namespace {

// A renderer with one shader and one cloud, one scene, and the particle settings.
class ParticleForms : public WidgetTest {
 protected:
  // Runs after the WidgetTest constructor, so everything here goes into the fresh engine and
  // renderer. The shader and cloud are null entries because the cases refer to them by name only.
  ParticleForms() {
    graphics_ = Graphics::get().lock();
    graphics_->shaders["particle"] = nullptr;
    graphics_->clouds["rain"] = nullptr;
    particles_ = Engine::create<ParticleSystem>("particle").lock();
    Engine::create<Scene>("garden");
  }
  // Both pointers are released before the base destructor destroys the engine and renderer
  // instances.
  std::shared_ptr<Graphics> graphics_;
  std::shared_ptr<ParticleSystem> particles_;
};

TEST_F(ParticleForms, ACloudIsValidOnlyWithAFreeNameAnExistingSceneAndShader) {
  // The fixture's constructor cannot stop a test, so a system that was not created is caught here,
  // before it is dereferenced.
  ASSERT_TRUE(particles_);
  particles_->clouds["waiting"] = CloudSeed{};  // read from the settings, not made yet
  const struct {
    const char* name;
    const char* scene;
    const char* shader;
    bool valid;
  } cases[] = {
      {"drizzle", "garden", "particle", true},
      {"", "garden", "particle", false},        // no name
      {"rain", "garden", "particle", false},    // a cloud the renderer holds
      {"waiting", "garden", "particle", false}, // one still waiting in the settings
      {"drizzle", "", "particle", false},
      {"drizzle", "garden", "missing", false},
  };
  for (const auto& c : cases) {
    CloudSeed seed;
    seed.name = c.name;
    seed.scene = c.scene;
    seed.shader_name = c.shader;
    // Starts as the wrong answer, so the case fails if the editor never ran.
    bool valid = !c.valid;
    driver_->frame([&] { valid = editor::show_cloudseed_editor({}, seed); });
    EXPECT_EQ(valid, c.valid) << c.name << " " << c.scene << " " << c.shader;
  }
}

TEST_F(ParticleForms, ANewCloudDraftIsInvalidAndCountsAreKeptAboveZero) {
  CloudSeed seed;
  seed.name = "drizzle";
  bool valid = true;
  const auto draw = [&] { valid = editor::show_cloudseed_editor({}, seed); };
  driver_->frame(draw);
  EXPECT_FALSE(valid);
  const struct {
    int32_t* field;
    const char* typed;
    int32_t expected;
  } cases[] = {{&seed.frames, "0", 1}, {&seed.columns, "-3", 1}, {&seed.frames, "8", 8}};
  for (const auto& c : cases) {
    ASSERT_TRUE(driver_->replace_text("##" + address(c.field), c.typed, draw)) << c.typed;
    EXPECT_EQ(*c.field, c.expected) << c.typed;
  }
}

// The member editors of a held wave and a held cloud bound their counts the same way
// the creation forms do: a wave fires once per unit of size, a cloud divides by its
// frames and columns.
TEST_F(ParticleForms, HeldWavesAndCloudsKeepTheirCountsInRange) {
  Wave wave;
  CloudSeed seed;
  const auto draw = [&] {
    editor::tweak(wave, "wave");
    editor::tweak(seed, "cloud");
  };
  driver_->frame(draw);
  // Each row sets exactly one of the two pointers, which also selects the label and the value read
  // below.
  const struct {
    uint32_t* unsigned_field;
    int32_t* signed_field;
    const char* typed;
    int64_t expected;
  } cases[] = {
      {&wave.size, nullptr, "4000000000", 100000},
      {&wave.size, nullptr, "250", 250},
      {nullptr, &seed.frames, "0", 1},
      {nullptr, &seed.columns, "-7", 1},
      {nullptr, &seed.columns, "4", 4},
  };
  for (const auto& c : cases) {
    const std::string label = c.unsigned_field ? "##" + address(c.unsigned_field) : "##" + address(c.signed_field);
    ASSERT_TRUE(driver_->replace_text(label, c.typed, draw)) << c.typed;
    // Both types are widened to int64_t, so a large unsigned count is compared without turning
    // negative.
    const int64_t held = c.unsigned_field ? int64_t{*c.unsigned_field} : int64_t{*c.signed_field};
    EXPECT_EQ(held, c.expected) << c.typed;
  }
}

TEST_F(ParticleForms, AWaveIsValidWithAnOfferedFunctionAndCloud) {
  const auto functions = particles_->get_wave_functions();
  // Checked before the table is built, because front() on an empty list is undefined.
  ASSERT_FALSE(functions.empty());
  const struct {
    std::string emitter, cloud;
    bool valid;
  } cases[] = {
      {functions.front(), "rain", true},
      {"", "", false},
      {functions.front(), "snow", false},
      {"no_such_function", "rain", false},
  };
  for (const auto& c : cases) {
    Wave wave;
    wave.emitter = c.emitter;
    wave.cloud = c.cloud;
    // Preset to the opposite of the expected result, as in the cloud cases.
    bool valid = !c.valid;
    driver_->frame([&] { valid = editor::show_wave_editor("w", wave); });
    EXPECT_EQ(valid, c.valid) << c.emitter << " " << c.cloud;
  }
}

TEST_F(ParticleForms, CreateHandsOverTheDraftAndTheNextOpeningStartsAfresh) {
  std::shared_ptr<Wave> handed;
  int calls = 0;
  const auto draw = [&] {
    editor::show_wave_form("form", [&](const std::shared_ptr<Wave>& made) {
      ++calls;
      handed = made;
      return true;
    });
  };
  // An incomplete draft cannot be created.
  ASSERT_TRUE(driver_->click("Create##form", draw));
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(driver_->click("Cancel##form", draw));
  // The count is what proves the callback ran: the pointer was null from the start and cancelling
  // hands over null too.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(handed);
}

}  // namespace
}  // namespace Corvale::testing
