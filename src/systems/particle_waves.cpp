/*
 * Makes the particles of the built-in waves. Each wave looks up the renderer, and mostly the
 * engine, and makes nothing when one it needs is missing; all but spawn_plant_seed then reseed the
 * shared generator if asked. The clouds are filled from a fixed sequence of draws, so adding,
 * removing or reordering a draw changes all that follows. Later shakes and events run from engine
 * timers, which carry the chain depth of the wave that set them. The bounds on particle counts
 * must agree with the loops of the waves, since spawn_wave cuts sizes by them.
 */
#include "systems/particle_waves.hpp"

#include "components/shake_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "systems/particle_random.hpp"
#include "systems/particle_system.hpp"
#include "utility/log.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace Corvale {

// One shared set of hooks for the process, returned by reference so that it can be filled from
// outside. The waves test a hook before calling it, and an empty one gives their fallback.
ParticleGameHooks& particle_game_hooks() {
  static ParticleGameHooks hooks;
  return hooks;
}

// ---- the chain depth of events raised by waves ----

namespace particle_chain {

namespace {
int& current_depth() {
  static int value = 0;
  return value;
}
}  // namespace

int depth() { return current_depth(); }

// Scopes nest: each puts back the depth it found, so leaving an inner one returns to the outer
// wave's depth.
Scope::Scope(int value) : saved_(current_depth()) { current_depth() = value; }
Scope::~Scope() { current_depth() = saved_; }

void raise(const std::string& name, const Event& event) {
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  events->trigger(name, event);
  // Noted one deeper than the current wave: an event raised at depth 2 fires its emitter at 3. The
  // note follows the trigger, so it counts on delivery coming later than this call. Without an
  // event system nothing is noted, as no delivery would take it.
  if (auto particles = Engine::get_system<ParticleSystem>().lock()) particles->note_raised_event(name, depth() + 1);
}

}  // namespace particle_chain

namespace particle_waves {

namespace random = particle_random;

// A null sender, an object that is no entity and an entity without a transform all give a default
// vector, so callers need no checks of their own.
Vector2D position_of(const Object* object) {
  const auto* entity = dynamic_cast<const Entity*>(object);
  if (!entity) return {};
  auto transform = entity->get_component<TransformComponent>();
  return transform ? transform->position : Vector2D{};
}

std::optional<Vector2D> rejection_sample(const std::function<Vector2D()>& draw,
                                         const std::function<bool(Vector2D)>& accept, int max_tries) {
  // The limit ends the search when the test accepts nothing. The callers' tries use up random
  // draws, so the number of tries also decides what later draws give.
  for (int tries = 0; tries < max_tries; ++tries) {
    const Vector2D point = draw();
    if (accept(point)) return point;
  }
  return std::nullopt;
}

uint32_t mythicality_count(float p, uint32_t size) {
  // Mythicality 0.55 at size 10 scales to about 7.5, is cut to 7 and gives 8. Cutting goes toward
  // zero, so anything scaled between -1 and 1 gives one particle, even at size 0.
  const float scaled = (p + 0.2f) * static_cast<float>(size);
  if (!std::isfinite(scaled)) {
    log_warn(log_category(), "mythicality: the particle count of a plant of mythicality {} is no number; none made", p);
    return 0;
  }
  const float count = std::trunc(scaled) + 1.0f;
  if (!(count > 0.0f)) return 0;
  // Checked while still a float, because converting a value outside the range of uint32_t is
  // undefined.
  if (count > static_cast<float>(max_particles)) {
    log_warn(log_category(), "mythicality: {} particles asked for, capped at {}", count, max_particles);
    return max_particles;
  }
  return static_cast<uint32_t>(count);
}

namespace {

// What every built-in needs: the renderer, and the engine for most.
struct Needs {
  std::shared_ptr<Graphics> graphics;
  std::shared_ptr<Engine> engine;
};

Needs look_up() { return {Graphics::existing().lock(), Engine::existing().lock()}; }

void reseed(const Wave& wave, float now) {
  // Waves call this after their lookups and before their first draw, so two waves reseeded at the
  // same game time see the same numbers.
  if (wave.rand_reset) random::reseed(now);
}

// A scaled engine timer, `delay` seconds from now. Events its callback raises carry the
// depth of the wave that set it.
void add_timer(Engine& engine, float delay, std::function<void()> callback) {
  // Read now, because the wave's scope may have closed by the time the timer runs; the callback
  // then gets a scope of that depth.
  const int depth = particle_chain::depth();
  engine.timers.push_back(Timer{delay, false, [depth, callback = std::move(callback)] {
                                  particle_chain::Scope scope(depth);
                                  callback();
                                }});
}

Vector2D game_object_position(Engine& engine, const std::string& name) {
  auto object = engine.get_game_object(name).lock();
  return position_of(object.get());
}

// ---- shake kicks on the scene "level_garden" ----

std::shared_ptr<Scene> garden_scene() {
  auto engine = Engine::existing().lock();
  return engine ? engine->get_scene("level_garden").lock() : nullptr;
}

// Sets the garden's shake for a kick (its trauma only when given); false without the
// scene or its shake.
bool kick_garden_shake(std::optional<float> trauma, float decay_rate, float target) {
  auto scene = garden_scene();
  auto shake = scene ? scene->get_component<ShakeComponent>() : nullptr;
  if (!shake) return false;
  if (trauma) shake->trauma = *trauma;
  shake->frequency = 8.5f;
  shake->decay_rate = decay_rate;
  shake->target = target;
  shake->decay = true;
  return true;
}

// The strike is announced wherever the garden scene exists, also when it has no shake.
void strike_kick() {
  if (!garden_scene()) return;
  kick_garden_shake(0.7f, 1.5f, 0.0f);
  particle_chain::raise("on_lightning_strike", Event{});
  particle_chain::raise("on_shake_thud", Event{});
}

void rumble_kick() {
  if (kick_garden_shake(std::nullopt, 0.3f, 0.7f)) particle_chain::raise("on_shake_rumble", Event{});
}

void thud_kick() {
  if (kick_garden_shake(0.8f, 1.5f, 0.0f)) particle_chain::raise("on_shake_thud", Event{});
}

// ---- the waves ----

void spawn_plant_seed(float now, const Event& event, const Wave& wave) {
  Needs needs = look_up();
  if (!needs.graphics || !needs.engine) return;
  std::string seed = "harvest_";
  Vector2D origin;
  Vector2D target;
  if (dynamic_cast<const Entity*>(event.sender.get())) {
    origin = position_of(event.sender.get());
    const auto& read_type = particle_game_hooks().plant_seed_type;
    if (event.data && read_type) {
      if (std::optional<std::string> type = read_type(*event.data)) {
        seed = *type + "_seed";
        target = position_of(needs.engine->get_entity(*type + "_inventory_button").lock().get());
      }
    }
  }
  // With the type rose the seeds leave through harvest_rose_seed, return through collect_rose_seed
  // and fly to the entity rose_inventory_button. The wave's own cloud name plays no part.
  auto out = needs.graphics->get_cloud("harvest_" + seed);
  auto in = needs.graphics->get_cloud("collect_" + seed);
  Engine& engine = *needs.engine;
  // This wave never reseeds.
  for (uint32_t k = 0; k < wave.size; ++k) {
    // Each draw has a statement of its own, because C++ leaves open the order in which the
    // operands of one expression are evaluated.
    const float m1 = random::normal(0.0f, 1.0f);
    const float m2 = random::normal(0.0f, 1.0f);
    const float K = random::unit();
    const float L = random::unit();
    const float M = random::unit();
    const float N = random::unit();
    Particle first;
    first.location = origin;
    first.location_target = {origin.x + (2.0f * m1 - 1.0f) * 0.1f, origin.y + m2 * 0.1f};
    // A triangular spread over 0.2 s: L of 0.25 gives 0.1 s, 0.5 the latest birth, and 0 or 1 an
    // immediate one.
    first.birth = now + (0.5f - std::fabs(L - 0.5f)) * 2.0f * 0.2f;
    first.lifespan = K * 0.5f + 0.5f;
    first.scale.x = 0.04f + (M * 0.002f - 0.001f);
    first.scale.y = first.scale.x + (N - 0.5f) * 0.01f;
    first.scale_target = first.scale;
    first.hsv = first.hsv_target = {N * 0.01f, 1.0f, 1.0f};
    // The timer takes a delay, so now is subtracted again. The event is captured by copy, because
    // the timer outlives this call.
    add_timer(engine, first.birth - now, [event] { particle_chain::raise("on_seed_spawn", event); });
    out->add_particle(first);

    Particle second = first;
    // The second flight starts where and when the first ends: a first flight born at 10.1 with a
    // lifespan of 0.7 hands over at 10.8.
    second.location = first.location_target;
    second.location_target = target;
    second.birth = first.birth + first.lifespan;
    second.lifespan = random::uniform(0.8f, 1.2f);
    add_timer(engine, second.birth + second.lifespan - now,
              [event] { particle_chain::raise("on_seed_collect", event); });
    in->add_particle(second);
  }
}

void starshower(float now, const Event&, const Wave& wave) {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  auto cloud = graphics->get_cloud(wave.cloud);
  reseed(wave, now);
  const float n = static_cast<float>(wave.size);
  for (uint32_t i = 0; i < wave.size; ++i) {
    Particle star;
    // Births are evenly spread over 15 s: at size 30, star 10 comes after 5 s. A size of 0 skips
    // the loop, so n never divides as zero.
    star.birth = now + 15.0f * static_cast<float>(i) / n;
    star.lifespan = random::normal(3.5f, 6.0f);
    const float s = random::uniform(0.03f, 0.06f);
    star.scale = {s, s + random::uniform(-0.001f, 0.001f)};
    star.scale_target = star.scale;
    const float e = random::uniform(-1.5f, 1.5f);
    // The end point is drawn first and the start set 0.5 to 0.6 beyond it in x and about as far in
    // y, so the stars fly nearly parallel.
    star.location_target.x = e;
    star.location.x = e + random::uniform(0.5f, 0.6f);
    const float f = random::normal(0.0f, 0.1f);
    star.location_target.y = f;
    star.location.y = f + random::normal(0.51f, 0.6f);
    const float g = random::uniform(0.0f, 360.0f);
    star.rotation.x = g;
    star.rotation_target.x = g + random::uniform(5.0f, 15.0f);
    cloud->add_particle(star);
  }
}

// "sparkles" and "zidedid_appear": a little fountain, rising or falling.
void fountain(float now, const Event& event, const Wave& wave, bool zidedid) {
  Needs needs = look_up();
  if (!needs.graphics) return;
  const Vector2D origin = position_of(event.sender.get());
  auto cloud = needs.graphics->get_cloud(wave.cloud);
  if (!needs.engine) return;
  reseed(wave, now);
  const float x = origin.x;
  const float y = origin.y;
  for (uint32_t i = 0; i < wave.size; ++i) {
    Particle p;
    p.birth = now + random::uniform(0.0f, 2.0f);
    p.lifespan = zidedid ? 2.5f : 2.0f;
    p.scale = p.scale_target = {0.03f, 0.03f};
    p.opacity = 0.0f;
    p.opacity_target = 1.0f;
    if (zidedid) {
      p.hsv = {0.76f, 0.96f, 0.75f};
      p.hsv_target = {0.76f, 0.96f, 0.15f};
    }
    p.location.x = x + random::uniform(-0.1f, 0.1f);
    if (zidedid) {
      p.location.y = (y + 0.3f) + random::uniform(0.0f, 0.1f);
      p.location_target.y = y - random::uniform(0.01f, 0.2f) - 0.6f;
    } else {
      // Start and end are drawn separately and their ranges overlap, so a particle usually rises
      // but may sink by up to 0.09.
      p.location.y = (y - 0.055f) + random::uniform(0.0f, 0.1f);
      p.location_target.y = (y - 0.055f) + random::uniform(0.01f, 0.2f);
    }
    p.location_target.x = x + random::uniform(-0.075f, 0.075f);
    cloud->add_particle(p);
  }
}

void sparkles(float now, const Event& event, const Wave& wave) { fountain(now, event, wave, false); }
void zidedid_appear(float now, const Event& event, const Wave& wave) { fountain(now, event, wave, true); }

void mythicality(float now, const Event& event, const Wave& wave) {
  Needs needs = look_up();
  if (!needs.graphics) return;
  const auto* entity = dynamic_cast<const Entity*>(event.sender.get());
  const auto& read_plant = particle_game_hooks().plant_mythicality;
  std::optional<float> plant = entity && read_plant ? read_plant(*entity) : std::nullopt;
  const Vector2D origin = position_of(entity);
  auto cloud = needs.graphics->get_cloud(wave.cloud);
  if (!needs.engine) return;
  reseed(wave, now);
  if (!plant) return;
  const uint32_t count = mythicality_count(*plant, wave.size);
  const float x = origin.x;
  const float y = origin.y;
  for (uint32_t i = 0; i < count; ++i) {
    Particle p;
    p.birth = now + random::uniform(0.0f, 2.0f);
    p.lifespan = 1.5f;
    p.hsv.x = random::uniform(0.0f, 1.0f);
    p.hsv_target.x = random::uniform(0.0f, 1.0f);
    p.scale = p.scale_target = {0.03f, 0.03f};
    p.location = {x, y - 0.055f};
    p.location_target.y = (y - 0.055f) + random::uniform(0.01f, 0.2f);
    p.location_target.x = x + random::uniform(-0.055f, 0.055f);
    p.opacity = 0.0f;
    p.opacity_target = 1.0f;
    cloud->add_particle(p);
  }
}

// The big pumpkin's bursts: with `rising`, each birth follows a mean of three draws
// and the distance grows with it; otherwise births spread evenly over 2 s.
void pumpkin_burst(float now, const Event& event, const Wave& wave, bool rising) {
  Needs needs = look_up();
  if (!needs.graphics) return;
  Vector2D origin = position_of(event.sender.get());
  const auto& read_pumpy = particle_game_hooks().big_pumpy_position;
  if (event.data && read_pumpy) {
    if (std::optional<Vector2D> position = read_pumpy(*event.data)) origin = *position;
  }
  auto cloud = needs.graphics->get_cloud(wave.cloud);
  if (!needs.engine) return;
  reseed(wave, now);
  const float n = static_cast<float>(wave.size);
  for (uint32_t i = 0; i < wave.size; ++i) {
    Particle p;
    float m = 0.0f;
    if (rising) {
      // m lies between 0 and 1 and gathers around 0.5. At 0.5 the pumpkin comes after 1.5 s and
      // starts at most 0.15 from the middle; at 1, after 3 s and within 0.3.
      m = random::normal(0.0f, 1.0f);
      p.birth = now + m * 3.0f;
    } else {
      p.birth = now + 2.0f * static_cast<float>(i) / n;
    }
    p.lifespan = random::uniform(0.8f, 1.2f);
    p.hsv.x = random::uniform(-0.1f, 0.1f);
    p.hsv_target.x = random::uniform(-0.1f, 0.1f);
    p.hsv.z = p.hsv_target.z = random::uniform(0.9f, 1.0f);
    const float s = random::normal(0.2f, 0.4f);
    p.scale = p.scale_target = {s, s};
    p.rotation.x = random::uniform(0.0f, 360.0f);
    p.rotation_target.x = p.rotation.x + random::uniform(-15.0f, 15.0f);
    const float dx = random::uniform(-1.0f, 1.0f);
    const float dy = random::uniform(-1.0f, 1.0f);
    // Dividing by the length leaves just the direction, so the draw of d alone sets the distance.
    // Distances are uniform, which packs the pumpkins more densely near the middle.
    const float length = std::sqrt(dx * dx + dy * dy);
    const float d = random::uniform(0.0f, rising ? 0.3f * m : 0.3f);
    // The draws never give a zero direction; should they, the particle stays put.
    const float ux = length > 0.0f ? dy / length : 0.0f;
    const float uy = length > 0.0f ? dx / length : 0.0f;
    p.location = {origin.x + ux * d, origin.y + uy * 0.8f * d};
    const float ox = random::uniform(-0.05f, 0.05f);
    const float oy = random::uniform(-0.05f, 0.05f);
    p.location_target = {p.location.x + ox, p.location.y + oy};
    cloud->add_particle(p);
  }
}

void biggus_pumpus(float now, const Event& event, const Wave& wave) { pumpkin_burst(now, event, wave, true); }
void harvest_biggus_pumpus(float now, const Event& event, const Wave& wave) {
  pumpkin_burst(now, event, wave, false);
}

void jackolantern_appear(float now, const Event&, const Wave& wave) {
  Needs needs = look_up();
  if (!needs.graphics || !needs.engine) return;
  const Vector2D origin = game_object_position(*needs.engine, "big_pumpy_harvest_prop");
  auto cloud = needs.graphics->get_cloud(wave.cloud);
  auto poof = needs.graphics->get_cloud("poof");
  reseed(wave, now);
  for (uint32_t i = 0; i < wave.size; ++i) {
    Particle fall;
    fall.birth = now;
    fall.lifespan = 3.0f;
    fall.location = {0.0f, 1.0f};
    fall.location_target = origin;
    fall.hsv.x = random::uniform(-0.1f, 0.1f);
    fall.hsv_target.x = random::uniform(-0.1f, 0.1f);
    fall.hsv.z = fall.hsv_target.z = random::uniform(0.9f, 1.0f);
    const float s = random::normal(0.2f, 0.4f);
    fall.scale = fall.scale_target = {s, s};
    fall.rotation.x = random::uniform(0.0f, 360.0f);
    fall.rotation_target.x = fall.rotation.x + 720.0f;
    cloud->add_particle(fall);

    // The copy keeps colour and size, so each burst looks like its pumpkin. It is born 3 s later,
    // just as the fall ends, stands still and does not turn.
    Particle burst = fall;
    burst.birth = now + 3.0f;
    burst.lifespan = 1.0f;
    burst.location = burst.location_target = origin;
    burst.rotation_target = burst.rotation;
    poof->add_particle(burst);
  }
}

void velk_appear(float now, const Event&, const Wave& wave) {
  Needs needs = look_up();
  if (!needs.graphics || !needs.engine) return;
  const Vector2D origin = game_object_position(*needs.engine, "mangosteen_corners_prop");
  auto strike_1 = needs.graphics->get_cloud("lightning_strike_1");
  auto strike_2 = needs.graphics->get_cloud("lightning_strike_2");
  auto bolt = needs.graphics->get_cloud("lightning_bolt_2");
  auto poof = needs.graphics->get_cloud("poof");
  reseed(wave, now);
  const float n = static_cast<float>(wave.size);
  for (uint32_t i = 0; i < wave.size; ++i) {
    // Index 1 uses no draws and sets no timer. At size 4 the strikes come at 0, 1.5 and 2.25 s.
    if (i == 1) continue;
    Particle p;
    const float t = static_cast<float>(i) / n * 3.0f;
    p.birth = now + t;
    p.lifespan = 0.25f;
    add_timer(*needs.engine, t, strike_kick);
    p.hsv.x = random::uniform(-0.1f, 0.1f);
    p.hsv_target.x = random::uniform(-0.1f, 0.1f);
    p.hsv.z = p.hsv_target.z = random::uniform(0.9f, 1.0f);
    const float s = random::normal(0.5f, 0.7f);
    p.scale = {i % 2 == 1 ? -s : s, s};
    p.scale_target = p.scale;
    p.location = p.location_target = {origin.x, origin.y + s * 0.5f};
    (i + 1 == wave.size ? strike_2 : strike_1)->add_particle(p);
    // The same particle goes into the bolt cloud 0.25 s later, as the strike's lifespan runs out.
    p.birth += 0.25f;
    bolt->add_particle(p);
  }
  // Made once outside the loop, so it comes even at size 0; particles_at_most adds 1 for it. At
  // size 4 the last bolt ends at 2.75 s, just as this begins.
  Particle last;
  last.birth = now + 2.75f;
  last.lifespan = 1.0f;
  last.scale = {0.3f, 0.3f};
  const float grown = random::normal(0.8f, 1.2f) * 0.3f;
  last.scale_target = {grown, grown};
  last.location = {origin.x, origin.y + 0.02f};
  last.location_target = origin;
  last.rotation.x = last.rotation_target.x = random::uniform(0.0f, 180.0f);
  poof->add_particle(last);
}

// "dragon_appear" and "lantern_appear": a shape of particles rising behind the garden.
struct Shape {
  float rise;                // seconds over which the births spread
  float poof_after;          // t above which poofs come
  // True picks the lantern's region, doubles the particles' x and keeps poofs to odd indices.
  bool lantern;
};

constexpr Shape dragon_shape{3.0f, 0.85f, false};
constexpr Shape lantern_shape{3.5f, 0.65f, true};

// The poofs a shape adds at a size, with t as the wave computes it.
uint64_t shape_poofs(const Shape& shape, uint32_t size) {
  // Repeats the conditions of the loop in shape_appear, with the same float division so that
  // rounding agrees. A change there must be made here too, or max_size may let through too many
  // particles. For the lantern at size 10, indices 7 and 9 count: 2 poofs.
  uint64_t poofs = 0;
  const float n = static_cast<float>(size);
  for (uint32_t i = 0; i < size; ++i) {
    if (i == 1 || (shape.lantern && i % 2 == 0)) continue;
    if (static_cast<float>(i) / n > shape.poof_after) ++poofs;
  }
  return poofs;
}

// A strip below 0 with a triangular notch cut from its top: at x 0 a point must lie at -0.4 or
// lower, at 0.2 at -0.2 or lower, and from 0.4 outward anywhere in the strip.
bool in_dragon(Vector2D p) { return p.y <= 0.0f && (std::fabs(p.x) >= 0.4f || p.y <= std::fabs(p.x) - 0.4f); }
bool in_lantern(Vector2D p) {
  return p.y >= 0.0f && std::fabs(p.x) < 0.4f && std::fabs(p.y - (0.4f - std::fabs(p.x))) < 0.2f;
}

void shape_appear(float now, const Event&, const Wave& wave, const Shape& shape) {
  Needs needs = look_up();
  if (!needs.graphics || !needs.engine) return;
  // Looked up as the effect always did; its position is not used.
  (void)needs.engine->get_game_object("mangosteen_corners_prop");
  auto cloud = needs.graphics->get_cloud(wave.cloud);
  auto poof = needs.graphics->get_cloud("poof");
  reseed(wave, now);
  // The rumble starts at once and the thud follows 3 s later, whatever the size, even 0.
  rumble_kick();
  add_timer(*needs.engine, 3.0f, thud_kick);

  const auto shape_point = [&shape] {
    const float x = random::uniform(-1.3f, 1.3f);
    const float y = shape.lantern ? random::uniform(0.0f, 0.5f) : random::uniform(-0.5f, 0.0f);
    return Vector2D{x, y};
  };
  const auto poof_point = [&shape] {
    const float x = random::uniform(-1.3f, 1.3f);
    // The same range as the shape's y but reversed: a draw of 0 gives 0.5 and 32767 gives 0.
    const float y = shape.lantern ? 0.5f - static_cast<float>(random::draw()) * 0.5f / 32767.0f
                                  : random::uniform(-0.5f, 0.0f);
    return Vector2D{x, y};
  };
  const auto accept = shape.lantern ? &in_lantern : &in_dragon;
  bool gave_up = false;
  const float n = static_cast<float>(wave.size);
  for (uint32_t i = 0; i < wave.size; ++i) {
    if (i == 1) continue;
    const float t = static_cast<float>(i) / n;
    Particle p;
    // Births start sparsely and crowd toward the end: t of 0.5 gives 0.75 of the rise, 2.25 s for
    // the dragon.
    p.birth = now + shape.rise * (1.0f - (1.0f - t) * (1.0f - t));
    p.lifespan = 0.8f + random::uniform(-0.1f, 0.1f);
    std::optional<Vector2D> point = rejection_sample(shape_point, accept);
    if (!point) {
      gave_up = true;
      continue;
    }
    // Widened after the test, so in_lantern works on the narrow shape: an accepted x of 0.3 is
    // shown at 0.6.
    const float x = shape.lantern ? 2.0f * point->x : point->x;
    p.location = {x, point->y};
    const float tx = random::uniform(-0.01f, 0.01f);
    const float ty = random::uniform(0.0f, 0.04f);
    p.location_target = {x + tx, point->y + ty};
    const float s = random::normal(0.3f, 0.4f);
    p.scale = {i % 2 == 1 ? -s : s, s};
    p.scale_target = p.scale;
    cloud->add_particle(p);

    if (t > shape.poof_after) {
      std::optional<Vector2D> spot = rejection_sample(poof_point, accept);
      if (!spot) {
        gave_up = true;
        continue;
      }
      Particle q;
      q.birth = p.birth;
      q.lifespan = 1.0f;
      q.location = *spot;
      const float qx = random::uniform(-0.04f, 0.04f);
      const float qy = random::uniform(0.0f, 0.04f);
      q.location_target = {spot->x + qx, spot->y + qy};
      if (shape.lantern) {
        q.opacity = 0.8f;
        q.scale = p.scale;
        q.scale_target = p.scale_target;
      } else {
        q.opacity = 0.9f;
        q.scale = q.scale_target = {0.45f, 0.45f};
      }
      q.opacity_target = 1.0f;
      q.hsv.x = random::uniform(-0.1f, 0.1f);
      q.hsv_target.x = random::uniform(-0.1f, 0.1f);
      q.hsv.z = q.hsv_target.z = random::uniform(0.9f, 1.0f);
      // Lantern poofs come for odd indices only; the others' numbers are drawn all the same.
      if (!shape.lantern || i % 2 == 1) poof->add_particle(q);
    }
  }
  // One warning for the whole wave, however many points were missed.
  if (gave_up) {
    log_warn(log_category(), "{}: a point of the shape was not found in {} tries; that particle was left out",
             wave.emitter, max_rejection_tries);
  }
}

void dragon_appear(float now, const Event& event, const Wave& wave) {
  shape_appear(now, event, wave, dragon_shape);
}
void lantern_appear(float now, const Event& event, const Wave& wave) {
  shape_appear(now, event, wave, lantern_shape);
}

// The six draws that "storm_rain" and "splashes" share, and what they give.
struct Drop {
  float X, Y, w, db, j, h;
};

// Six draws for each drop, always in this order. When storm_rain and splashes are reseeded at the
// same game time they therefore get the same drops, and each splash appears where and when its
// drop lands. A further draw in one of the two loops would break the pairing.
Drop draw_drop() {
  const float d1 = random::diamond(-1.0f, 1.0f);
  const float u = random::uniform(-1.0f, 1.0f);
  const float w = random::uniform(-0.1f, 1.0f);
  const float db = random::diamond(0.0f, 10.0f);
  const float j = random::uniform(-0.001f, 0.001f);
  const float h = random::uniform(0.0f, 1.0f);
  const float X = 0.65f * d1;
  // The spread in y narrows toward the sides: from -0.34 to 0.22 at X 0, but about -0.16 to 0.04
  // at 0.65.
  const float Y = (1.0f - std::fabs(X)) * 0.28f * u - 0.06f;
  return {X, Y, w, db, j, h};
}

void storm_rain(float now, const Event&, const Wave& wave) {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  auto cloud = graphics->get_cloud(wave.cloud);
  reseed(wave, now);
  for (uint32_t i = 0; i < wave.size; ++i) {
    const Drop d = draw_drop();
    Particle p;
    p.location_target = {d.X, d.Y};
    p.location = {d.X, (d.Y - 0.06f) + 2.5f};
    p.birth = now + d.db;
    p.lifespan = 1.0f + d.w;
    p.scale = {0.04f + d.j, 0.04f + d.j + (d.h - 0.5f) * 0.01f};
    p.scale_target = p.scale;
    p.hsv = p.hsv_target = {d.h * 0.01f, 1.0f, 1.0f};
    p.opacity = 0.7f;
    p.opacity_target = 0.8f + 0.2f * d.h;
    cloud->add_particle(p);
  }
}

void splashes(float now, const Event&, const Wave& wave) {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  auto cloud = graphics->get_cloud(wave.cloud);
  reseed(wave, now);
  for (uint32_t i = 0; i < wave.size; ++i) {
    const Drop d = draw_drop();
    Particle p;
    p.location = p.location_target = {d.X, d.Y};
    // Exactly when the drop of the same draws ends.
    p.birth = (now + d.db) + (1.0f + d.w);
    p.lifespan = 1.0f;
    const float sx = d.h * 0.015f + 0.035f;
    // The sign of j mirrors about half of the splashes without another draw, which would put them
    // out of step with the rain.
    p.scale = {d.j < 0.0f ? -sx : sx, sx + d.j};
    p.scale_target = p.scale;
    p.hsv = p.hsv_target = {d.h * 0.01f, 1.0f, 1.0f};
    p.opacity = 1.0f;
    p.opacity_target = 0.8f + 0.2f * d.h;
    cloud->add_particle(p);
  }
}

void lightning_strike(float now, const Event&, const Wave& wave, bool second) {
  Needs needs = look_up();
  if (!needs.graphics || !needs.engine) return;
  if (!second && !Engine::get_system<EventSystem>().lock()) return;
  auto cloud = needs.graphics->get_cloud(wave.cloud);
  reseed(wave, now);
  for (uint32_t i = 0; i < wave.size; ++i) {
    const float a = random::uniform(-0.5f, 0.5f);
    const float b = random::uniform(-0.5f, 0.5f);
    const float c = random::uniform(-0.5f, 0.5f);
    const float d = random::uniform(0.0f, 1.0f);
    const float e = random::uniform(0.0f, 1.0f);
    const float f = random::uniform(0.5f, 5.0f) / 5.0f;
    // Gives one strike for each second: f lies between 0.1 and 1, so index 2 with f 0.4 strikes
    // after 2.4 s.
    const float delay = f + static_cast<float>(i);
    Particle p;
    p.birth = now + delay;
    add_timer(*needs.engine, delay, strike_kick);
    // The two variants show complementary halves: with the same seed and size, each strike is seen
    // in one of them and has a lifespan of 0 in the other. The shake timer is set in both cases.
    const bool shown = second ? d < 0.5f : !(d < 0.5f);
    p.lifespan = shown ? 0.15f : 0.0f;
    const float sx = 0.4f + 0.1f * d;
    const float sy = (0.8f - 0.2f * e) * sx;
    const bool mirrored = second ? c < 0.0f : e < 0.5f;
    p.scale = {mirrored ? -sx : sx, sy};
    p.scale_target = p.scale;
    p.location = p.location_target = {a, (1.0f - sy) * 0.5f};
    p.rotation.x = 15.0f * b;
    p.rotation_target.x = d * c;
    cloud->add_particle(p);
  }
}

void lightning_strike_1(float now, const Event& event, const Wave& wave) {
  lightning_strike(now, event, wave, false);
}
void lightning_strike_2(float now, const Event& event, const Wave& wave) {
  lightning_strike(now, event, wave, true);
}

}  // namespace

uint64_t particles_at_most(const std::string& wave, uint32_t size) {
  const uint64_t n = size;
  // Index 1 makes nothing in the waves that skip it.
  const uint64_t indices = n > 1 ? n - 1 : n;
  if (wave == "spawn_plant_seed" || wave == "jackolantern_appear") return 2 * n;
  // At size 4 this is 2 x 3 + 1 = 7: a strike and a bolt for each index but 1, and the closing
  // poof.
  if (wave == "velk_appear") return 2 * indices + 1;
  if (wave == "dragon_appear") return indices + shape_poofs(dragon_shape, size);
  if (wave == "lantern_appear") return indices + shape_poofs(lantern_shape, size);
  // One particle for each index. The count of mythicality depends on the plant and is capped in
  // mythicality_count instead.
  return n;
}

uint32_t max_size(const std::string& wave) {
  // Main thread only, like every wave; each name is searched once.
  static std::map<std::string, uint32_t> known;
  if (auto found = known.find(wave); found != known.end()) return found->second;
  uint32_t fits = 0;
  uint32_t beyond = max_particles + 1;
  // Halves the gap while fits stays a size that keeps within the limit and beyond one that does
  // not; this needs counts that do not fall as the size grows. A wave of two particles per index
  // ends at half of max_particles.
  while (beyond - fits > 1) {
    const uint32_t middle = fits + (beyond - fits) / 2;
    (particles_at_most(wave, middle) <= max_particles ? fits : beyond) = middle;
  }
  known[wave] = fits;
  return fits;
}

// spawn_wave finds built-ins by these names. A wave added here that makes more than one particle
// for an index also needs its own line in particles_at_most, or its size is not cut enough.
const std::map<std::string, WaveFunction>& functions() {
  // In the order of registration; the map keeps them by name.
  static const std::map<std::string, WaveFunction> table = {
      {"starshower", starshower},
      {"spawn_plant_seed", spawn_plant_seed},
      {"sparkles", sparkles},
      {"zidedid_appear", zidedid_appear},
      {"mythicality", mythicality},
      {"biggus_pumpus", biggus_pumpus},
      {"harvest_biggus_pumpus", harvest_biggus_pumpus},
      {"jackolantern_appear", jackolantern_appear},
      {"velk_appear", velk_appear},
      {"dragon_appear", dragon_appear},
      {"lantern_appear", lantern_appear},
      {"storm_rain", storm_rain},
      {"splashes", splashes},
      {"lightning_strike_1", lightning_strike_1},
      {"lightning_strike_2", lightning_strike_2},
  };
  return table;
}

}  // namespace particle_waves

}  // namespace Corvale
