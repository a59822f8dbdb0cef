// Lua wave scripts on any bytes, and scripts built from the pieces hostile scripts are
// made of (caught budgets, error handlers, finalizers, long strings, collections,
// readers, to-be-closed values): every wave ends, within its budgets, with what it
// made and at most one failure, and no script reaches past the sandbox.
#include "fuzz_support.hpp"
#include "systems/lua_wave_script.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace Corvale;

const char* const pieces[] = {
    "while true do ",
    "end ",
    "pcall(function() ",
    "end) ",
    "xpcall(function() ",
    "end, function(m) ",
    "error('x') ",
    "error({}) ",
    "error(s) ",
    "local s = 'x' for k = 1, 15 do s = s .. s end ",
    "s = s .. s ",
    "local t = {} ",
    "t[#t + 1] = s ",
    "t = setmetatable({}, {__index = function(u, k) return u[k] end}) local _ = t.x ",
    "setmetatable({}, {__gc = function() while true do end end}) ",
    "local mt = {} setmetatable({}, mt) mt.__gc = function() end ",
    "getmetatable(particle).__gc = print ",
    "local c <close> = setmetatable({}, {__close = function() ",
    "collectgarbage() ",
    "collectgarbage('step', 1000) ",
    "collectgarbage('stop') ",
    "load(function() return '--' end) ",
    "load('return 1')() ",
    "load('\\27Lua') ",
    "tonumber(s) ",
    "print(i, s) ",
    "local function f() return 1 + f() end f() ",
    "particle.lifespan = 1 ",
    "particle.location.x = rand_uniform(0, 1) ",
    "particle.hsv = vec3.new(1, 2, 3) ",
    "particle.scale = Vector2D.new(1e300, -1e300) ",
    "particle.birth = now + a * find_heading(0, 0, 1, 1) ",
    "particle.opacity = cosine(i) + abs(-n) ",
    "Particle.new() ",
    "require('io') ",
    "package.searchpath('passwd', '/etc/?') ",
    "coroutine.wrap(print)() ",
    "string.dump(print) ",
    "os.exit() ",
    "io.open('x') ",
    "debug.sethook() ",
    "if i == 1 then ",
    "else ",
    "return ",
};
constexpr std::size_t piece_count = sizeof(pieces) / sizeof(pieces[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quiet_start();
  if (size < 2) return 0;
  lua_wave::Request request;
  request.name = "fuzz";
  request.size = 1u + data[1] % 4u;
  request.now = 2.0f;
  // Even first bytes build a script of pieces, odd ones run the bytes as they are.
  if (data[0] % 2 == 0) {
    for (std::size_t i = 2; i < size; ++i) request.text += pieces[data[i] % piece_count];
  } else {
    request.text.assign(reinterpret_cast<const char*>(data) + 2, size - 2);
  }
  lua_wave::Limits limits;
  limits.instructions_per_run = 200'000;
  limits.instructions_per_wave = 1'000'000;
  limits.seconds_per_wave = 0.5;
  limits.memory_bytes = 16u << 20;
  limits.print_lines_per_wave = 0;
  uint32_t added = 0;
  const lua_wave::Outcome outcome = lua_wave::run_wave(request, [&added](const Particle&) { ++added; }, limits);
  if (outcome.made != added || outcome.made > request.size) __builtin_trap();
  // An empty text makes nothing and says nothing; any other wave without a failure
  // makes every particle.
  if (outcome.error.empty() && outcome.made != (request.text.empty() ? 0u : request.size)) __builtin_trap();
  if (outcome.spent && outcome.error.empty()) __builtin_trap();
  return 0;
}
