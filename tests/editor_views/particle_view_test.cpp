// The particle designer: emitters added (and refused under a held name), fired,
// their waves deleted, and a wave whose cloud was removed fired without harm.
#include "views_test_support.hpp"

#include "components/emitter_component.hpp"
#include "core/ecs/object.hpp"
#include "core/graphics/graphics.hpp"
#include "core/graphics/graphics_hooks.hpp"
#include "editor/confirm_button.hpp"
#include "editor/views/particle_view.hpp"
#include "systems/particle_system.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

// Runs the particle designer against a real particle system and the renderer's clouds. A cloud
// exists twice here: as a description in the particle system and as a mesh in the renderer.
// Emitters are placed straight into the particle system and chosen in the view, then fired or
// edited by clicking. The time hook is global, so the constructor sets it before the view opens
// and the destructor clears it, keeping it from reaching later tests.
class ParticleViewTest : public ViewsTest {
 protected:
  ParticleViewTest() {
    graphics_ = Graphics::get().lock();
    // What the platform host gives the clouds: the time particles are born at.
    graphics_hooks().game_time = []() -> std::optional<float> {
      // The engine is looked up at each call and not captured, so the hook still works after a
      // reload and gives no time when there is no engine.
      auto engine = Engine::existing().lock();
      return engine ? std::optional<float>(engine->game_time) : std::nullopt;
    };
    particles_ = Engine::get_system<ParticleSystem>().lock();
    open("Particle Designer");
  }
  ~ParticleViewTest() override { graphics_hooks().game_time = nullptr; }
  std::shared_ptr<editor::ParticleView> view() {
    return std::dynamic_pointer_cast<editor::ParticleView>(editor()->find_view("Particle Designer"));
  }
  // A cloud the renderer holds, and its description.
  void add_cloud(const std::string& name) {
    CloudSeed seed;
    seed.name = name;
    particles_->clouds[name] = seed;
    // The entry above is only the description; this call makes the cloud that particles_in() later
    // looks up in the renderer.
    particles_->create_cloud(seed);
  }
  std::size_t particles_in(const std::string& cloud) {
    auto found = graphics_->clouds.find(cloud);
    // A cloud that is missing and one without a mesh both give 0. The result counts vertices, so
    // tests compare it with an earlier value and do not expect a number of particles.
    if (found == graphics_->clouds.end() || !found->second->mesh) return 0;
    return found->second->mesh->vertices.size();
  }
  // An emitter "sparks" chosen in the view, with waves into the named clouds.
  std::shared_ptr<EmitterComponent> choose_emitter(const std::vector<std::string>& clouds) {
    auto emitter = std::make_shared<EmitterComponent>();
    emitter->name = "sparks";
    for (const auto& cloud : clouds) emitter->waves.push_back(Wave{4, "sparkles", cloud, true});
    particles_->emitters["sparks"] = emitter;
    // The pointer and the name are set together, since the view keeps both for its chosen emitter;
    // the frames after them draw its rows.
    view()->emitter = emitter;
    view()->emitter_name = "sparks";
    frames(2);
    return emitter;
  }

  std::shared_ptr<Graphics> graphics_;
  std::shared_ptr<ParticleSystem> particles_;
};

TEST_F(ParticleViewTest, WithoutEmittersOnlyPlusIsOfferedAndItAddsAChosenEmitter) {
  ASSERT_TRUE(particles_);
  // The id comes from the address of the view's own field, not of the emitter it points to, so it
  // stays the same while the choice is empty or changes.
  const std::string id = editor::address_string(&view()->emitter);
  ASSERT_TRUE(wait_for("+##" + id));
  EXPECT_FALSE(drawn("Fire##emitter"));
  ASSERT_TRUE(click("+##" + id));
  ASSERT_TRUE(click("Create##" + id));
  ASSERT_TRUE(view()->emitter);
  EXPECT_EQ(view()->emitter_name, view()->emitter->name);
  EXPECT_EQ(particles_->emitters.at(view()->emitter_name), view()->emitter);
  EXPECT_TRUE(wait_for("Fire##emitter"));
}

TEST_F(ParticleViewTest, ANewEmitterUnderAHeldNameIsRefusedAndTheHeldOneStays) {
  // The next generated name, taken in the particle settings but by no registry.
  const std::string next = "CVID_" + std::to_string(unique_id_counter + 1);
  auto held = std::make_shared<EmitterComponent>();
  held->waves.push_back(Wave{3, "sparkles", "dust", true});
  particles_->emitters[next] = held;
  const std::string id = editor::address_string(&view()->emitter);
  ASSERT_TRUE(click("+##" + id));
  ASSERT_TRUE(click("Create##" + id));
  EXPECT_EQ(particles_->emitters.at(next), held);
  // A refused emitter is not chosen either, so the view's selection stays empty.
  EXPECT_FALSE(view()->emitter);
  EXPECT_THAT(view()->refusal, ::testing::HasSubstr("exists already"));
}

TEST_F(ParticleViewTest, FireSpawnsTheEmittersWavesAndSkipsAWaveWhoseCloudIsGone) {
  add_cloud("dust");
  // One wave names a cloud that exists and one names a missing cloud, so a single "Fire" must
  // serve the first and pass over the second.
  choose_emitter({"dust", "gone"});
  ASSERT_TRUE(click("Fire##emitter"));
  EXPECT_GT(particles_in("dust"), 0u);
  EXPECT_EQ(graphics_->clouds.count("gone"), 0u) << "no cloud is made up for a wave that names a missing one";
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("names the cloud gone"));

  const std::size_t before = particles_in("dust");
  // The number in the label is the wave's index: 1 is the wave without a cloud, 0 the one into
  // "dust".
  ASSERT_TRUE(click("Fire##wave1"));
  EXPECT_EQ(particles_in("dust"), before);
  EXPECT_EQ(graphics_->clouds.count("gone"), 0u);
  ASSERT_TRUE(click("Fire##wave0"));
  EXPECT_GT(particles_in("dust"), before);
}

TEST_F(ParticleViewTest, DeletingAWaveTakesEffectAfterTheRows) {
  add_cloud("dust");
  auto emitter = choose_emitter({"dust", "dust", "dust"});
  // The different sizes mark the waves, which are otherwise alike, so the checks can tell which
  // one went: removing index 1 turns 1, 2, 3 into 1, 3.
  emitter->waves[0].size = 1;
  emitter->waves[1].size = 2;
  emitter->waves[2].size = 3;
  ASSERT_TRUE(click("X##wave1"));
  frame();
  ASSERT_EQ(emitter->waves.size(), 2u);
  EXPECT_EQ(emitter->waves[0].size, 1u);
  EXPECT_EQ(emitter->waves[1].size, 3u);
  // The remaining waves have moved up to indexes 0 and 1, so no row with index 2 may be drawn.
  EXPECT_FALSE(drawn("X##wave2"));
}

TEST_F(ParticleViewTest, RemovingACloudKeepsItsRendererCloudAndItsFoldedStateGoes) {
  add_cloud("dust");
  view()->show_point_clouds = true;
  ASSERT_TRUE(click("cloud/dust"));
  EXPECT_TRUE(view()->cloud_expanded.at("dust"));
  ASSERT_TRUE(click("cloud/dust/x"));
  EXPECT_EQ(particles_->clouds.count("dust"), 0u);
  // The click removes the description only; the renderer goes on holding the cloud.
  EXPECT_EQ(graphics_->clouds.count("dust"), 1u);
  // The view drops the stale folded state while drawing, so the check needs one more frame.
  frame();
  EXPECT_EQ(view()->cloud_expanded.count("dust"), 0u);
}

TEST_F(ParticleViewTest, WithoutARendererTheViewShowsNothing) {
  Graphics::destroy_instance();
  // The fixture's own pointer would keep the renderer alive after the instance is given up, so it
  // has to be released as well.
  graphics_.reset();
  frames(2);
  EXPECT_FALSE(drawn("Point Clouds"));
}

}  // namespace
}  // namespace Corvale::testing
