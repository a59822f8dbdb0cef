#include "systems/lua_wave_script.hpp"

#include "systems/particle_random.hpp"

#include <lua.hpp>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>

// Lua 5.4 through its C API. Lua reports errors with longjmp, which skips C++
// destructors: every function below that Lua calls, and that may raise a Lua error,
// holds only trivially destructible values; C++ objects live in run_wave, outside
// every Lua call, and C++ exceptions never cross a Lua frame.
namespace Corvale::lua_wave {

namespace {

// ---- the state's memory, instruction and time budgets ----

struct Context {
  lua_State* state = nullptr;
  std::size_t memory_used = 0;
  std::size_t memory_limit = 0;
  std::size_t string_limit = 0;
  uint64_t executed = 0;
  uint64_t run_start = 0;
  uint64_t per_run = 0;
  uint64_t per_wave = 0;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  double time_budget_ms = 0.0;
  // The instruction count the hook is set to now.
  int hook_count = 1000;
  int print_lines_left = 0;
  // The growth refused last (a size of 0 for none), to tell a refusal that Lua's
  // emergency collection cured from one it did not: Lua asks once more after collecting.
  const void* refused_block = nullptr;
  std::size_t refused_size = 0;
  // Which budget is spent, once one is; from then on every instruction fails.
  bool spent = false;
  char reason[160] = {};
};

Context* context_of(lua_State* L) { return *static_cast<Context**>(lua_getextraspace(L)); }

void count_hook(lua_State* L, lua_Debug*);

// Makes the budget spent: the hook then runs, and fails, at every instruction, so no
// pcall, error handler or loop of the script gets past it. lua_sethook is safe to call
// from anywhere, the allocator included.
void spend(Context& context, const char* format, uint64_t amount) {
  if (context.spent) return;
  context.spent = true;
  std::snprintf(context.reason, sizeof(context.reason), format, static_cast<unsigned long long>(amount));
  if (context.state) {
    context.hook_count = 1;
    lua_sethook(context.state, &count_hook, LUA_MASKCOUNT, 1);
  }
}

void check_budgets(Context& context) {
  if (context.executed - context.run_start > context.per_run) {
    spend(context, "stopped after %llu instructions for one particle (the budget of a run)", context.per_run);
  } else if (context.executed > context.per_wave) {
    spend(context, "stopped after %llu instructions in one wave (the budget of a wave)", context.per_wave);
  } else if (std::chrono::steady_clock::now() > context.deadline) {
    spend(context, "stopped after %llu ms in one wave (the time budget of a wave)",
          static_cast<uint64_t>(std::llround(context.time_budget_ms)));
  }
}

// Refuses to grow past the limit, and strings past their own; Lua turns a refusal into
// a "not enough memory" error. Shrinking never fails, as Lua requires.
void* allocate(void* user, void* block, std::size_t old_size, std::size_t new_size) {
  auto* context = static_cast<Context*>(user);
  const std::size_t held = block ? old_size : 0;  // without a block, old_size is a type tag
  if (new_size == 0) {
    std::free(block);
    context->memory_used -= held;
    return nullptr;
  }
  const bool long_string = !block && old_size == LUA_TSTRING && new_size > context->string_limit;
  if (long_string || (new_size > held && context->memory_used + (new_size - held) > context->memory_limit)) {
    if (context->refused_size == new_size && context->refused_block == block) {
      // Refused again after the emergency collection: the memory is really spent.
      spend(*context,
            long_string ? "stopped: a string longer than %llu bytes was asked for"
                        : "stopped: not enough memory (the wave's memory is %llu bytes)",
            long_string ? context->string_limit : context->memory_limit);
    }
    context->refused_block = block;
    context->refused_size = new_size;
    return nullptr;
  }
  void* moved = std::realloc(block, new_size);
  if (!moved) return nullptr;
  if (new_size > held) context->refused_size = 0;
  context->memory_used = context->memory_used - held + new_size;
  return moved;
}

void count_hook(lua_State* L, lua_Debug*) {
  Context* context = context_of(L);
  context->executed += static_cast<uint64_t>(context->hook_count);
  check_budgets(*context);
  if (context->spent) luaL_error(L, "%s", context->reason);
}

// For the base functions whose one call may do much work: the clock is read after it,
// so that the next instruction fails once the wave's time is up.
void after_heavy_call(lua_State* L) {
  Context* context = context_of(L);
  if (!context->spent && std::chrono::steady_clock::now() > context->deadline) check_budgets(*context);
}

// ---- numbers ----

// Lua numbers become 32-bit floats on the way in; beyond the float range they become
// infinities (a plain conversion would be undefined there).
float narrow(lua_Number value) {
  if (value > static_cast<lua_Number>(FLT_MAX)) return INFINITY;
  if (value < -static_cast<lua_Number>(FLT_MAX)) return -INFINITY;
  return static_cast<float>(value);
}

float float_argument(lua_State* L, int index) { return narrow(luaL_checknumber(L, index)); }

// Turns a C++ exception into a Lua error carrying its text. The error is raised after
// the handler has finished, so no exception object is skipped by the longjmp.
template <lua_CFunction F>
int guarded(lua_State* L) {
  char message[256];
  message[0] = '\0';
  try {
    return F(L);
  } catch (const std::exception& error) {
    std::strncpy(message, error.what(), sizeof(message) - 1);
    message[sizeof(message) - 1] = '\0';
  } catch (...) {
    std::strncpy(message, "unknown exception", sizeof(message) - 1);
  }
  return luaL_error(L, "%s", message);
}

// ---- the six functions ----

// rand_uniform, rand_diamond and rand_normal: a draw between two numbers.
template <float (*Draw)(float, float)>
int random_between(lua_State* L) {
  const float a = float_argument(L, 1);
  const float b = float_argument(L, 2);
  lua_pushnumber(L, Draw(a, b));
  return 1;
}

// 20 per radian, as the effects were designed (180 / 9, not 180 / pi).
int find_heading(lua_State* L) {
  const float x1 = float_argument(L, 1);
  const float y1 = float_argument(L, 2);
  const float x2 = float_argument(L, 3);
  const float y2 = float_argument(L, 4);
  lua_pushnumber(L, std::atan2(y2 - y1, x2 - x1) * 180.0f / 9.0f);
  return 1;
}

int cosine(lua_State* L) {
  lua_pushnumber(L, std::cos(float_argument(L, 1)));
  return 1;
}

int absolute(lua_State* L) {
  lua_pushnumber(L, std::fabs(float_argument(L, 1)));
  return 1;
}

// ---- the records ----

// A record is a view of floats: its own (made by a script) or a field of another
// record, whose userdata its user value keeps alive. The script particle is a view of
// the process-wide particle. A particle's user value holds the views of its fields.
struct Record {
  float* fields;
};

enum class FieldKind { number, vector2d, vec3 };

struct Field {
  const char* name;
  int offset;
  FieldKind kind;
};

constexpr const char* vector2d_type = "Vector2D";
constexpr const char* vec3_type = "vec3";
constexpr const char* particle_type = "Particle";

#define CORVALE_FLOAT_INDEX(member) static_cast<int>(offsetof(Particle, member) / sizeof(float))
const Field particle_fields[] = {
    {"birth", CORVALE_FLOAT_INDEX(birth), FieldKind::number},
    {"lifespan", CORVALE_FLOAT_INDEX(lifespan), FieldKind::number},
    {"loop_count", CORVALE_FLOAT_INDEX(loop_count), FieldKind::number},
    {"location", CORVALE_FLOAT_INDEX(location), FieldKind::vector2d},
    {"location_target", CORVALE_FLOAT_INDEX(location_target), FieldKind::vector2d},
    {"scale", CORVALE_FLOAT_INDEX(scale), FieldKind::vector2d},
    {"scale_target", CORVALE_FLOAT_INDEX(scale_target), FieldKind::vector2d},
    {"rotation", CORVALE_FLOAT_INDEX(rotation), FieldKind::vec3},
    {"rotation_target", CORVALE_FLOAT_INDEX(rotation_target), FieldKind::vec3},
    {"hsv", CORVALE_FLOAT_INDEX(hsv), FieldKind::vec3},
    {"hsv_target", CORVALE_FLOAT_INDEX(hsv_target), FieldKind::vec3},
    {"opacity", CORVALE_FLOAT_INDEX(opacity), FieldKind::number},
    {"opacity_target", CORVALE_FLOAT_INDEX(opacity_target), FieldKind::number},
};
#undef CORVALE_FLOAT_INDEX
const Field vector2d_fields[] = {{"x", 0, FieldKind::number}, {"y", 1, FieldKind::number}};
const Field vec3_fields[] = {{"x", 0, FieldKind::number}, {"y", 1, FieldKind::number}, {"z", 2, FieldKind::number}};

struct RecordType {
  const char* name;
  const Field* fields;
  int field_count;
  int float_count;
};

const RecordType record_types[] = {
    {vector2d_type, vector2d_fields, 2, 2},
    {vec3_type, vec3_fields, 3, 3},
    {particle_type, particle_fields, static_cast<int>(std::size(particle_fields)),
     static_cast<int>(Particle::float_count)},
};

const RecordType& type_of(FieldKind kind) { return record_types[kind == FieldKind::vector2d ? 0 : 1]; }

// A new record of the type on the stack: a view of `fields`, or with storage of its
// own (copied from `fields` when given) when `own` is set.
Record* push_record(lua_State* L, const RecordType& type, float* fields, bool own) {
  const std::size_t size = sizeof(Record) + (own ? sizeof(float) * static_cast<std::size_t>(type.float_count) : 0);
  auto* record = static_cast<Record*>(lua_newuserdatauv(L, size, 1));
  if (own) {
    float* storage = reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(record) + sizeof(Record));
    if (fields) {
      std::memcpy(storage, fields, sizeof(float) * static_cast<std::size_t>(type.float_count));
    } else {
      std::memset(storage, 0, sizeof(float) * static_cast<std::size_t>(type.float_count));
    }
    record->fields = storage;
  } else {
    record->fields = fields;
  }
  luaL_setmetatable(L, type.name);
  return record;
}

const Field* find_field(const RecordType& type, const char* key) {
  for (int i = 0; i < type.field_count; ++i) {
    if (std::strcmp(type.fields[i].name, key) == 0) return &type.fields[i];
  }
  return nullptr;
}

template <int TypeIndex>
int record_index(lua_State* L) {
  const RecordType& type = record_types[TypeIndex];
  auto* record = static_cast<Record*>(luaL_checkudata(L, 1, type.name));
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  const Field* field = key ? find_field(type, key) : nullptr;
  if (!field) {
    lua_pushnil(L);
    return 1;
  }
  float* at = record->fields + field->offset;
  if (field->kind == FieldKind::number) {
    lua_pushnumber(L, *at);
    return 1;
  }
  // A view of the field that writes through; it keeps this record alive. A particle
  // keeps the views of its fields in its user value, so a script that touches
  // particle.location ten times makes one view, not ten.
  const bool cached = type.float_count == static_cast<int>(Particle::float_count);
  const int slot = static_cast<int>(field - type.fields) + 1;
  if (cached) {
    if (lua_getiuservalue(L, 1, 1) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_createtable(L, type.field_count, 0);
      lua_pushvalue(L, -1);
      lua_setiuservalue(L, 1, 1);
    }
    if (lua_rawgeti(L, -1, slot) != LUA_TNIL) return 1;
    lua_pop(L, 1);
  }
  push_record(L, type_of(field->kind), at, false);
  lua_pushvalue(L, 1);
  lua_setiuservalue(L, -2, 1);
  if (cached) {
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, slot);
  }
  return 1;
}

template <int TypeIndex>
int record_newindex(lua_State* L) {
  const RecordType& type = record_types[TypeIndex];
  auto* record = static_cast<Record*>(luaL_checkudata(L, 1, type.name));
  if (lua_type(L, 2) != LUA_TSTRING) return luaL_error(L, "%s fields are named by strings", type.name);
  const char* key = lua_tostring(L, 2);
  const Field* field = find_field(type, key);
  if (!field) return luaL_error(L, "%s has no field '%s'", type.name, key);
  float* at = record->fields + field->offset;
  if (field->kind == FieldKind::number) {
    int is_number = 0;
    const lua_Number value = lua_tonumberx(L, 3, &is_number);
    if (!is_number) return luaL_error(L, "%s.%s takes a number, not a %s", type.name, key, luaL_typename(L, 3));
    *at = narrow(value);
    return 0;
  }
  const RecordType& inner = type_of(field->kind);
  auto* value = static_cast<Record*>(luaL_testudata(L, 3, inner.name));
  if (!value) return luaL_error(L, "%s.%s takes a %s, not a %s", type.name, key, inner.name, luaL_typename(L, 3));
  std::memmove(at, value->fields, sizeof(float) * static_cast<std::size_t>(inner.float_count));
  return 0;
}

template <int TypeIndex>
int record_tostring(lua_State* L) {
  const RecordType& type = record_types[TypeIndex];
  auto* record = static_cast<Record*>(luaL_checkudata(L, 1, type.name));
  if (type.float_count == 2) {
    lua_pushfstring(L, "Vector2D(%f, %f)", static_cast<lua_Number>(record->fields[0]),
                    static_cast<lua_Number>(record->fields[1]));
  } else if (type.float_count == 3) {
    lua_pushfstring(L, "vec3(%f, %f, %f)", static_cast<lua_Number>(record->fields[0]),
                    static_cast<lua_Number>(record->fields[1]), static_cast<lua_Number>(record->fields[2]));
  } else {
    lua_pushfstring(L, "Particle(birth %f, lifespan %f)", static_cast<lua_Number>(record->fields[0]),
                    static_cast<lua_Number>(record->fields[1]));
  }
  return 1;
}

// Vector2D.new(x, y), vec3.new(x, y, z): missing numbers are 0.
template <int TypeIndex>
int record_new(lua_State* L) {
  const RecordType& type = record_types[TypeIndex];
  float values[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < type.float_count; ++i) values[i] = narrow(luaL_optnumber(L, i + 1, 0.0));
  push_record(L, type, values, true);
  return 1;
}

// Particle.new(): a particle with the defaults, of the script's own.
int particle_new(lua_State* L) {
  const Particle defaults;
  static_assert(std::is_trivially_destructible_v<Particle>);
  float values[Particle::float_count];
  std::memcpy(values, &defaults, sizeof(values));
  push_record(L, record_types[2], values, true);
  return 1;
}

template <int TypeIndex>
void register_record(lua_State* L, lua_CFunction constructor) {
  const RecordType& type = record_types[TypeIndex];
  luaL_newmetatable(L, type.name);
  lua_pushcfunction(L, &guarded<record_index<TypeIndex>>);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &guarded<record_newindex<TypeIndex>>);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &guarded<record_tostring<TypeIndex>>);
  lua_setfield(L, -2, "__tostring");
  // getmetatable answers this instead: a script that could reach the metatable could
  // give every later record a finalizer.
  lua_pushstring(L, type.name);
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);
  // The global of the type's name holds its constructor.
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, constructor);
  lua_setfield(L, -2, "new");
  lua_setglobal(L, type.name);
}

// ---- the library: base, without files, binary chunks or finalizers ----

// load(chunk, name, mode, env) that accepts text chunks only.
int text_load(lua_State* L) {
  // The environment argument counts only when given, so it is passed only then.
  const int passed = lua_gettop(L) >= 4 ? 4 : 3;
  lua_settop(L, passed);
  lua_pushliteral(L, "t");
  lua_replace(L, 3);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, passed, LUA_MULTRET);
  after_heavy_call(L);
  return lua_gettop(L);
}

// Calls the base function that a wrapper keeps in its first upvalue with the wrapper's
// arguments; its results are on the stack and counted.
int call_wrapped(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// setmetatable that refuses a "__gc" field: Lua runs finalizers with the hooks off,
// so no budget would end one.
int guarded_setmetatable(lua_State* L) {
  if (lua_type(L, 2) == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    if (lua_rawget(L, 2) != LUA_TNIL) return luaL_error(L, "wave scripts cannot set finalizers (__gc)");
    lua_pop(L, 1);
  }
  return call_wrapped(L);
}

// xpcall(f, handler, ...) whose handler runs once the error has unwound, as an ordinary
// call. Lua would run it where the error was raised, and an error that the budget's
// hook raises leaves the hooks off there: a handler that loops would never be ended.
// Without the debug library a handler cannot look at the stack it was raised in, so
// scripts see no difference but one: an error in the handler is raised from xpcall.
int unwound_xpcall(lua_State* L) {
  luaL_checktype(L, 2, LUA_TFUNCTION);
  const int arguments = lua_gettop(L) - 2;
  lua_pushvalue(L, 2);
  lua_insert(L, 1);
  lua_remove(L, 3);  // handler, f, arguments...
  if (lua_pcall(L, arguments, LUA_MULTRET, 0) == LUA_OK) {
    lua_pushboolean(L, 1);
    lua_replace(L, 1);  // true, results...
    return lua_gettop(L);
  }
  lua_call(L, 1, 1);  // handler(error)
  lua_pushboolean(L, 0);
  lua_insert(L, 1);
  return 2;
}

// The base function in the first upvalue, then the clock: for tonumber, whose one call
// reads its whole string.
int timed_call(lua_State* L) {
  const int results = call_wrapped(L);
  after_heavy_call(L);
  return results;
}

// collectgarbage, without the options that stop the collector or retune it (one
// allocation could then cost a whole collection); a collection asked for is timed.
int guarded_collectgarbage(lua_State* L) {
  static const char* const offered[] = {"collect", "count", "step", "isrunning", nullptr};
  const char* option = luaL_optstring(L, 1, "collect");
  bool found = false;
  for (const char* const* name = offered; *name; ++name) found = found || std::strcmp(*name, option) == 0;
  if (!found) return luaL_error(L, "collectgarbage(\"%s\") is not offered to wave scripts", option);
  return timed_call(L);
}

// print, to standard output as Lua prints, up to the wave's number of lines.
int limited_print(lua_State* L) {
  Context* context = context_of(L);
  if (context->print_lines_left <= 0) return 0;
  if (--context->print_lines_left == 0) {
    lua_writestring("(further prints of this wave are dropped)", 41);
    lua_writeline();
    return 0;
  }
  const int count = lua_gettop(L);
  for (int i = 1; i <= count; ++i) {
    std::size_t length = 0;
    const char* text = luaL_tolstring(L, i, &length);
    if (i > 1) lua_writestring("\t", 1);
    lua_writestring(text, length);
    lua_pop(L, 1);
  }
  lua_writeline();
  after_heavy_call(L);
  return 0;
}

// Replaces the global `name` with `function`, which finds the original in its upvalue.
void wrap_global(lua_State* L, const char* name, lua_CFunction function) {
  lua_getglobal(L, name);
  lua_pushcclosure(L, function, 1);
  lua_setglobal(L, name);
}

void open_libraries(lua_State* L) {
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  lua_pop(L, 1);

  // Scripts are data: no files, no binary chunks, no finalizers. There is no package
  // library either (its searchpath alone tells which files exist), so no require.
  wrap_global(L, "load", &text_load);
  wrap_global(L, "setmetatable", &guarded_setmetatable);
  wrap_global(L, "collectgarbage", &guarded_collectgarbage);
  wrap_global(L, "tonumber", &timed_call);
  lua_pushcfunction(L, &unwound_xpcall);
  lua_setglobal(L, "xpcall");
  lua_pushcfunction(L, &limited_print);
  lua_setglobal(L, "print");
  lua_pushnil(L);
  lua_setglobal(L, "loadfile");
  lua_pushnil(L);
  lua_setglobal(L, "dofile");
}

// ---- the protected steps of a wave ----

// Lua shows at most the first 60 bytes of a chunk's name.
constexpr std::size_t chunk_name_bytes = 255;

// (request) -> script particle, compiled chunk.
int prepare_state(lua_State* L) {
  const auto* request = static_cast<const Request*>(lua_touserdata(L, 1));
  const luaL_Reg functions[] = {
      {"rand_uniform", &guarded<random_between<particle_random::uniform>>},
      {"rand_diamond", &guarded<random_between<particle_random::diamond>>},
      {"rand_normal", &guarded<random_between<particle_random::normal>>},   {"find_heading", &guarded<find_heading>},
      {"cosine", &guarded<cosine>},             {"abs", &guarded<absolute>},
  };
  for (const luaL_Reg& function : functions) {
    lua_pushcfunction(L, function.func);
    lua_setglobal(L, function.name);
  }
  register_record<0>(L, &guarded<record_new<0>>);
  register_record<1>(L, &guarded<record_new<1>>);
  register_record<2>(L, &guarded<particle_new>);
  open_libraries(L);

  push_record(L, record_types[2], reinterpret_cast<float*>(&script_particle()), false);
  // The start of the text names the chunk, as the scripts were designed (messages show
  // its first line); the whole text would be a string past the strings' limit.
  char chunk_name[chunk_name_bytes + 1];
  const std::size_t name_length = std::min(request->text.size(), chunk_name_bytes);
  std::memcpy(chunk_name, request->text.data(), name_length);
  chunk_name[name_length] = '\0';
  // Binary chunks are refused.
  const int status = luaL_loadbufferx(L, request->text.data(), request->text.size(), chunk_name, "t");
  if (status != LUA_OK) return lua_error(L);
  return 2;
}

// (i, n, a, now, particle) -> nothing: the globals of one run.
int set_globals(lua_State* L) {
  lua_pushvalue(L, 1);
  lua_setglobal(L, "i");
  lua_pushvalue(L, 2);
  lua_setglobal(L, "n");
  lua_pushvalue(L, 3);
  lua_setglobal(L, "a");
  lua_pushvalue(L, 4);
  lua_setglobal(L, "now");
  lua_pushvalue(L, 5);
  lua_setglobal(L, "particle");
  return 0;
}

// A message keeps at most this many bytes of an error string.
constexpr std::size_t error_bytes = 500;

// The error object on top of the stack as text, converting nothing inside Lua; the
// spent budget instead when one was spent, whatever error the script raised after.
std::string error_text(lua_State* L) {
  if (const Context* context = context_of(L); context->spent) return context->reason;
  switch (lua_type(L, -1)) {
    case LUA_TSTRING: {
      std::size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      if (length <= error_bytes) return std::string(text, length);
      return std::string(text, error_bytes) + "... (" + std::to_string(length) + " bytes)";
    }
    case LUA_TNUMBER:
      if (lua_isinteger(L, -1)) return std::to_string(lua_tointeger(L, -1));
      return std::to_string(lua_tonumber(L, -1));
    default:
      return std::string("(error object is a ") + lua_typename(L, lua_type(L, -1)) + " value)";
  }
}

struct StateCloser {
  void operator()(lua_State* L) const { lua_close(L); }
};

}  // namespace

Particle& script_particle() {
  static Particle particle;
  return particle;
}

Outcome run_wave(const Request& request, const std::function<void(const Particle&)>& add, const Limits& limits) {
  Outcome outcome;
  Particle& particle = script_particle();
  if (request.text.empty() || request.size == 0) return outcome;

  Context context;
  context.memory_limit = limits.memory_bytes;
  context.string_limit = limits.string_bytes;
  context.per_run = limits.instructions_per_run;
  context.per_wave = limits.instructions_per_wave;
  context.hook_count = limits.hook_interval > 0 ? limits.hook_interval : 1;
  context.print_lines_left = limits.print_lines_per_wave;
  if (limits.seconds_per_wave > 0.0) {
    context.time_budget_ms = limits.seconds_per_wave * 1000.0;
    context.deadline = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(limits.seconds_per_wave));
  }
  std::unique_ptr<lua_State, StateCloser> state(lua_newstate(&allocate, &context));
  lua_State* L = state.get();
  if (!L) {
    outcome.error = "cannot open a Lua state";
    return outcome;
  }
  context.state = L;
  *static_cast<Context**>(lua_getextraspace(L)) = &context;
  lua_sethook(L, &count_hook, LUA_MASKCOUNT, context.hook_count);
  // Every way out reports whether a budget was spent.
  const auto failed = [&outcome, &context, L] {
    outcome.error = error_text(L);
    outcome.spent = context.spent;
    return outcome;
  };

  lua_pushcfunction(L, &prepare_state);
  lua_pushlightuserdata(L, const_cast<Request*>(&request));
  if (lua_pcall(L, 1, 2, 0) != LUA_OK) return failed();
  const int particle_index = lua_gettop(L) - 1;
  const int chunk_index = lua_gettop(L);

  const auto n = static_cast<lua_Integer>(request.size);
  for (uint32_t i = 0; i < request.size; ++i) {
    particle = Particle{};
    particle.location = request.origin;
    particle.location_target = request.origin;

    lua_pushcfunction(L, &set_globals);
    lua_pushinteger(L, static_cast<lua_Integer>(i));
    lua_pushinteger(L, n);
    lua_pushnumber(L, static_cast<float>(i) / static_cast<float>(request.size));
    lua_pushnumber(L, request.now);
    lua_pushvalue(L, particle_index);
    if (lua_pcall(L, 5, 0, 0) != LUA_OK) return failed();
    lua_pushvalue(L, chunk_index);
    context.run_start = context.executed;
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) return failed();
    try {
      add(particle);
    } catch (const std::exception& error) {
      outcome.error = std::string("the particle was not added: ") + error.what();
      return outcome;
    }
    ++outcome.made;
  }
  return outcome;
}

}  // namespace Corvale::lua_wave
