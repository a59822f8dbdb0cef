/*
 * Binds the JSON keys of the probe types to their members and builds a new engine around each
 * test. The schemas are static data that the engine's builders walk to read, write and tweak an
 * object. make() sends entry text through the engine to get an object, and serialized() sends an
 * object back through its own registry, so a test can compare text with text.
 */
#include "reflection_fixture.hpp"

#include "core/engine_types.hpp"
#include "core/reflection/register_type.hpp"

namespace Corvale::testing {

// "x" and "y" reach through position to one field and share its storage with "position". Both keys
// sort after "position", so they are read after it.
const Schema ProbeTransform::schema{3,
                                    {
                                        bind<&ProbeTransform::p>("p"),
                                        bind<&ProbeTransform::position>("position"),
                                        bind<&ProbeTransform::r>("r"),
                                        bind<&ProbeTransform::position, &Vector2D::x>("x", {1, 0, 0}),
                                        bind<&ProbeTransform::position, &Vector2D::y>("y", {1, 0, 0}),
                                    }};

// All three keys read into axis, but only "axis" is written back.
const Schema ProbeAxis::schema{3,
                               {
                                   bind<&ProbeAxis::axis>("axis"),
                                   bind<&ProbeAxis::axis>("delta", {0, 1, 0}),
                                   bind<&ProbeAxis::axis>("position", {0, 1, 0}),
                               }};

// The keys "depth_offset" and "is_visible" differ from their member names. The hook counters are
// not bound, so they stay out of the JSON.
const Schema ProbeSprite::schema{3,
                                 {
                                     bind<&ProbeSprite::image_file>("image_file"),
                                     bind<&ProbeSprite::alpha>("alpha"),
                                     bind<&ProbeSprite::depth>("depth_offset"),
                                     bind<&ProbeSprite::visible>("is_visible"),
                                     bind<&ProbeSprite::frames>("frames"),
                                     bind<&ProbeSprite::events>("events"),
                                     bind<&ProbeSprite::duration>("duration"),
                                 }};

// Must stay above the schema that copies it: statics of one source file are initialized in order
// of definition, and below it the schema would copy a null pointer.
std::shared_ptr<BindingBase> ProbeBankSystem::first_banks = bind<&ProbeBankSystem::banks>("banks").second;

const Schema ProbeBankSystem::schema{3,
                                     {
                                         bind<&ProbeBankSystem::lang>("lang"),
                                         {"banks", ProbeBankSystem::first_banks},
                                         bind<&ProbeBankSystem::banks>("banks"),
                                     }};

const Schema ProbeSystem::schema{3, {}};
const Schema SecondProbeSystem::schema{3, {}};

const Schema ProbeHolderSystem::schema{3,
                                       {
                                           bind<&ProbeHolderSystem::held>("held"),
                                           bind<&ProbeHolderSystem::sprites>("sprites"),
                                       }};

void EngineTest::SetUp() {
  // Drops an engine left by an earlier test, so that get() starts a new one.
  Engine::destroy_instance();
  engine_ = Engine::get().lock();
  register_engine_types("engine");
  register_type<ProbeTransform>("engine");
  register_type<ProbeAxis>("engine");
  register_type<ProbeSprite>("game");
  register_type<ProbeBankSystem>("engine");
  register_type<ProbeSystem>("engine");
  register_type<SecondProbeSystem>("game");
  register_type<ProbeHolderSystem>("engine");
}

void EngineTest::TearDown() {
  // The fixture's own reference goes first; otherwise it would keep the engine alive past
  // destroy_instance().
  engine_.reset();
  Engine::destroy_instance();
}

std::shared_ptr<Object> EngineTest::make(const std::string& entry_text, const std::shared_ptr<Object>& existing) {
  json::Document document = json::parse(entry_text);
  return Engine::create_from_json(document, existing).lock();
}

std::string EngineTest::serialized(const std::shared_ptr<Object>& object, bool full) const {
  json::Tokens tokens;
  // A null object, or one without a registry, adds no tokens.
  if (auto registry = object ? object->get_registry() : nullptr) registry->serialize(tokens, object, full);
  return join_tokens(tokens);
}

}  // namespace Corvale::testing
