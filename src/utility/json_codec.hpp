#pragma once

#include "utility/enums.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"
#include "utility/vector2d.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

// One codec per kind of value: how it is read over a current value, written whole,
// and written as its difference from a reference. Records of other layers add their
// own specialisation of Codec next to the record.
namespace Corvale::json {

template <class T, class Enable = void>
struct Codec;

template <class T>
T get(const Value& value, const T& current) { return Codec<T>::get(value, current); }

template <class T>
void write(Tokens& tokens, const T& value) { Codec<T>::write(tokens, value); }

// Appends only what differs from the reference; false when it appended nothing.
template <class T>
bool write_diff(Tokens& tokens, const T& value, const T& reference) {
  return Codec<T>::write_diff(tokens, value, reference);
}

// The whole value when it differs; the rule of every value without inner structure.
template <class T>
struct WholeValueDiff {
  static bool write_diff(Tokens& tokens, const T& value, const T& reference) {
    if (value == reference) return false;
    Codec<T>::write(tokens, value);
    return true;
  }
};

// A map key as the reader takes it back: a key that itself begins with "!" would be
// read as a replacing key without its first "!", so it is written with one more.
inline void write_map_key(Tokens& tokens, std::string_view key) {
  if (!key.empty() && key.front() == '!') {
    write_string_token(tokens, "!" + std::string(key));
  } else {
    write_string_token(tokens, key);
  }
}

// A JSON number into a float: true when it was one and lies in the float's range;
// otherwise the float keeps its value and the problem is noted.
inline bool read_float(const Value& v, float& out) {
  if (!v.IsNumber()) {
    note_wrong_kind(v, "a number");
    return false;
  }
  const double d = v.GetDouble();
  // Beyond the float's range the conversion is undefined (and gives infinity here).
  if (!(d <= static_cast<double>(std::numeric_limits<float>::max()) &&
        d >= -static_cast<double>(std::numeric_limits<float>::max()))) {
    note_problem(fmt::format("the number {} lies beyond the range of a float", d));
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

template <>
struct Codec<bool> : WholeValueDiff<bool> {
  static bool get(const Value& v, bool current) {
    if (v.IsBool()) return v.GetBool();
    note_wrong_kind(v, "true or false");
    return current;
  }
  static void write(Tokens& t, bool v) { write_bool_token(t, v); }
};

// Only numbers stored as integers count; a fraction or exponent keeps the member.
template <>
struct Codec<int32_t> : WholeValueDiff<int32_t> {
  static int32_t get(const Value& v, int32_t current) {
    if (v.IsInt64()) return static_cast<int32_t>(static_cast<uint32_t>(v.GetInt64()));
    if (v.IsUint64()) return static_cast<int32_t>(static_cast<uint32_t>(v.GetUint64()));
    note_wrong_kind(v, "an integer");
    return current;
  }
  static void write(Tokens& t, int32_t v) { write_int_token(t, v); }
};

template <>
struct Codec<uint32_t> : WholeValueDiff<uint32_t> {
  static uint32_t get(const Value& v, uint32_t current) {
    if (v.IsUint64()) return static_cast<uint32_t>(v.GetUint64());
    if (v.IsInt64()) return static_cast<uint32_t>(v.GetInt64());
    note_wrong_kind(v, "an integer");
    return current;
  }
  static void write(Tokens& t, uint32_t v) { write_unsigned_token(t, v); }
};

template <>
struct Codec<float> : WholeValueDiff<float> {
  static float get(const Value& v, float current) {
    float result = current;
    read_float(v, result);
    return result;
  }
  static void write(Tokens& t, float v) { write_float_token(t, v); }
};

// Durations are seconds, read and written as floats.
template <>
struct Codec<std::chrono::duration<float>> : WholeValueDiff<std::chrono::duration<float>> {
  using Seconds = std::chrono::duration<float>;
  static Seconds get(const Value& v, Seconds current) { return Seconds(Codec<float>::get(v, current.count())); }
  static void write(Tokens& t, Seconds v) { write_float_token(t, v.count()); }
};

template <>
struct Codec<std::string> : WholeValueDiff<std::string> {
  static std::string get(const Value& v, const std::string& current) {
    if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    note_wrong_kind(v, "a string");
    return current;
  }
  static void write(Tokens& t, const std::string& v) { write_string_token(t, v); }
};

template <NamedEnum E>
struct Codec<E> : WholeValueDiff<E> {
  static E get(const Value& v, E current) {
    if (!v.IsString()) {
      note_wrong_kind(v, "the name of an enumerator");
      return current;
    }
    const auto& table = EnumNames<E>::from_name();
    std::string name(v.GetString(), v.GetStringLength());
    auto found = table.find(name);
    if (found != table.end()) return found->second;
    note_problem("\"" + printable_utf8(name) + "\" names no enumerator");
    return current;
  }
  static void write(Tokens& t, E v) {
    const auto& table = EnumNames<E>::to_name();
    auto found = table.find(v);
    write_string_token(t, found == table.end() ? std::string("unknown") : found->second);
  }
};

template <>
struct Codec<Vector2D> : WholeValueDiff<Vector2D> {
  static Vector2D get(const Value& v, const Vector2D& current) {
    if (v.IsNumber()) {
      float n = 0.0f;
      if (!read_float(v, n)) return current;
      return {n, n};
    }
    if (!v.IsObject()) {
      note_wrong_kind(v, "an object with \"x\" and \"y\", or a number");
      return current;
    }
    Vector2D result = current;
    if (const Value* x = find(v, "x")) read_float(*x, result.x);
    if (const Value* y = find(v, "y")) read_float(*y, result.y);
    return result;
  }
  static void write(Tokens& t, const Vector2D& v);
};

template <>
struct Codec<vec3> : WholeValueDiff<vec3> {
  static vec3 get(const Value& v, const vec3& current) {
    if (!v.IsObject()) {
      note_wrong_kind(v, "an object with \"x\", \"y\" and \"z\"");
      return current;
    }
    vec3 result = current;
    if (const Value* x = find(v, "x")) read_float(*x, result.x);
    if (const Value* y = find(v, "y")) read_float(*y, result.y);
    if (const Value* z = find(v, "z")) read_float(*z, result.z);
    return result;
  }
  static void write(Tokens& t, const vec3& v);
};

// Arrays extend the current elements; a difference holds the elements after the
// start shared with the reference.
template <class T>
struct Codec<std::vector<T>> {
  static std::vector<T> get(const Value& v, const std::vector<T>& current) {
    if (!v.IsArray()) {
      note_wrong_kind(v, "an array");
      return current;
    }
    std::vector<T> result = current;
    for (const auto& element : v.GetArray()) result.push_back(Codec<T>::get(element, T{}));
    return result;
  }
  static void write(Tokens& t, const std::vector<T>& v) {
    t.emplace_back("[");
    for (const auto& element : v) {
      Codec<T>::write(t, element);
      t.emplace_back(",");
    }
    drop_trailing_comma(t);
    t.emplace_back("]");
  }
  static bool write_diff(Tokens& t, const std::vector<T>& v, const std::vector<T>& reference);
};

// A set of names is an array whose entries are merged into the current set.
template <>
struct Codec<std::set<std::string>> : WholeValueDiff<std::set<std::string>> {
  static std::set<std::string> get(const Value& v, const std::set<std::string>& current) {
    if (!v.IsArray()) {
      note_wrong_kind(v, "an array of names");
      return current;
    }
    std::set<std::string> result = current;
    for (const auto& element : v.GetArray()) {
      if (element.IsString()) result.emplace(element.GetString(), element.GetStringLength());
      else note_wrong_kind(element, "a name");
    }
    return result;
  }
  static void write(Tokens& t, const std::set<std::string>& v) {
    t.emplace_back("[");
    for (const auto& name : v) {
      write_string_token(t, name);
      t.emplace_back(",");
    }
    drop_trailing_comma(t);
    t.emplace_back("]");
  }
};

// Objects merge into the current entries; a "!" key replaces its entry instead.
template <class T>
struct Codec<std::map<std::string, T>> {
  using Map = std::map<std::string, T>;
  static Map get(const Value& v, const Map& current) {
    if (!v.IsObject()) {
      note_wrong_kind(v, "an object");
      return current;
    }
    Map result = current;
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      std::string key(it->name.GetString(), it->name.GetStringLength());
      if (!key.empty() && key.front() == '!') {
        key.erase(0, 1);
        result[key] = Codec<T>::get(it->value, T{});
      } else if (auto held = result.find(key); held != result.end()) {
        held->second = Codec<T>::get(it->value, held->second);
      } else {
        result[key] = Codec<T>::get(it->value, T{});
      }
    }
    return result;
  }
  static void write(Tokens& t, const Map& v) {
    t.emplace_back("{");
    for (const auto& [key, value] : v) {
      write_map_key(t, key);
      t.emplace_back(":");
      Codec<T>::write(t, value);
      t.emplace_back(",");
    }
    drop_trailing_comma(t);
    t.emplace_back("}");
  }
  static bool write_diff(Tokens& t, const Map& v, const Map& reference);
};

// Maps keyed by an enumeration are objects keyed by the enumerators' names.
template <NamedEnum E, class T>
struct Codec<std::map<E, T>> {
  using Map = std::map<E, T>;
  static Map get(const Value& v, const Map& current) {
    if (!v.IsObject()) {
      note_wrong_kind(v, "an object keyed by enumerator names");
      return current;
    }
    Map result = current;
    const auto& names = EnumNames<E>::from_name();
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      std::string key(it->name.GetString(), it->name.GetStringLength());
      bool replace = !key.empty() && key.front() == '!';
      if (replace) key.erase(0, 1);
      auto name = names.find(key);
      if (name == names.end()) {
        note_problem("the key \"" + printable_utf8(key) + "\" names no enumerator");
        continue;
      }
      auto held = result.find(name->second);
      result[name->second] = Codec<T>::get(it->value, (replace || held == result.end()) ? T{} : held->second);
    }
    return result;
  }
  static void write(Tokens& t, const Map& v) {
    t.emplace_back("{");
    for (const auto& [key, value] : v) {
      Codec<E>::write(t, key);
      t.emplace_back(":");
      Codec<T>::write(t, value);
      t.emplace_back(",");
    }
    drop_trailing_comma(t);
    t.emplace_back("}");
  }
  static bool write_diff(Tokens& t, const Map& v, const Map& reference);
};

// Whether the difference writer can express the value against the reference; where
// it cannot (a vector changed inside its inherited elements, or shorter than them),
// callers write it whole.
template <class T>
bool diff_expressible(const T&, const T&) { return true; }
template <class T>
bool diff_expressible(const std::vector<T>& v, const std::vector<T>& reference) {
  if (v.size() < reference.size()) return false;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    if (!(v[i] == reference[i])) return false;
  }
  return true;
}

template <class T>
bool Codec<std::vector<T>>::write_diff(Tokens& t, const std::vector<T>& v, const std::vector<T>& reference) {
  const std::size_t shared = std::min(v.size(), reference.size());
  std::size_t k = 0;
  while (k < shared && v[k] == reference[k]) ++k;
  if (k < shared) {
    // Reading always extends the inherited elements, so a change inside them cannot
    // be said as appended elements. Writing the whole vector keeps the data.
    log_warn(log_category(), "A vector that changes its inherited elements is written whole");
    write(t, v);
    return true;
  }
  if (k == v.size()) return false;
  t.emplace_back("[");
  for (std::size_t i = k; i < v.size(); ++i) {
    Codec<T>::write(t, v[i]);
    t.emplace_back(",");
  }
  drop_trailing_comma(t);
  t.emplace_back("]");
  return true;
}

// A key that begins with "!" can only be written as a replacing key (see
// write_map_key), so its entry is written whole.
inline bool key_needs_replacing(const std::string& key) { return !key.empty() && key.front() == '!'; }
template <class E>
bool key_needs_replacing(const E&) { return false; }

template <class Map, class WriteKey>
bool write_map_diff(Tokens& t, const Map& v, const Map& reference, WriteKey write_key) {
  using T = typename Map::mapped_type;
  const std::size_t start = t.size();
  t.emplace_back("{");
  bool wrote = false;
  for (const auto& [key, value] : v) {
    const std::size_t before = t.size();
    write_key(t, key);
    t.emplace_back(":");
    auto held = reference.find(key);
    if (held == reference.end()) {
      Codec<T>::write(t, value);
    } else if (key_needs_replacing(key)) {
      // write_key made it a replacing key already: the whole entry, unless unchanged.
      Tokens probe;
      if (!Codec<T>::write_diff(probe, value, held->second)) {
        t.resize(before);
        continue;
      }
      Codec<T>::write(t, value);
    } else if (!diff_expressible(value, held->second)) {
      // The "!" key makes the reader replace the inherited entry with the whole value.
      t.resize(before);
      write_key(t, key);
      t.insert_into_last(1, "!");
      t.emplace_back(":");
      Codec<T>::write(t, value);
    } else if (!Codec<T>::write_diff(t, value, held->second)) {
      t.resize(before);
      continue;
    }
    t.emplace_back(",");
    wrote = true;
  }
  if (!wrote) {
    t.resize(start);
    return false;
  }
  drop_trailing_comma(t);
  t.emplace_back("}");
  return true;
}

template <class T>
bool Codec<std::map<std::string, T>>::write_diff(Tokens& t, const Map& v, const Map& reference) {
  return write_map_diff(t, v, reference, [](Tokens& tokens, const std::string& key) { write_map_key(tokens, key); });
}

template <NamedEnum E, class T>
bool Codec<std::map<E, T>>::write_diff(Tokens& t, const Map& v, const Map& reference) {
  return write_map_diff(t, v, reference, [](Tokens& tokens, E key) { Codec<E>::write(tokens, key); });
}

// Record writers: the key, ":", the value and "," unless it is the record's last pair.
template <class T>
void write_pair(Tokens& t, std::string_view key, const T& value, bool last = false) {
  write_string_token(t, key);
  t.emplace_back(":");
  Codec<T>::write(t, value);
  if (!last) t.emplace_back(",");
}

}  // namespace Corvale::json

namespace Corvale {

// Empties the destination and copies every entry of the source, nested maps included.
template <class Map>
void assign_map(Map& destination, const Map& source) {
  destination.clear();
  for (const auto& [key, value] : source) destination.emplace(key, value);
}

}  // namespace Corvale
