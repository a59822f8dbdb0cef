/*
 * Turns the JSON text of a sound bank into sounds, events, parameters and bindings, and evaluates
 * the curves that bindings carry. parse_sound_bank parses the text and read_bank walks the four
 * sections, handing each entry to its reader together with a freshly made struct whose defaults
 * stand for missing keys. A value of the wrong shape ends the whole reading with a reason in
 * error. A number beyond the float's range only leaves a warning, gathered in the scope that
 * parse_sound_bank opens. Sound names in events and bindings are not looked up among the sounds
 * here.
 */
#include "platform/sound_bank.hpp"

#include "utility/json.hpp"
#include "utility/json_codec.hpp"

#include <algorithm>
#include <cmath>

namespace Corvale {

// Linear between neighbouring points and flat beyond both ends; without points x comes back
// unchanged. With (0, 0) and (10, 1), 2.5 gives 0 + 1 * 2.5 / 10 = 0.25 and 12 gives 1. The points
// must be sorted by their first number, as read_binding leaves them.
float SoundCurve::at(float x) const {
  if (points.empty()) return x;
  if (x <= points.front().first) return points.front().second;
  if (x >= points.back().first) return points.back().second;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const auto& [x1, y1] = points[i];
    // Stops at the first point not left of x. Where two inner points share a position, as in (0,
    // 0), (5, 0.2), (5, 1), (10, 1), x = 5 gives 0.2 and anything just above it starts from 1.
    if (x > x1) continue;
    const auto& [x0, y0] = points[i - 1];
    // Keeps the division below from a width of zero.
    if (x1 <= x0) return y1;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
  }
  return points.back().second;
}

namespace {

// Each reader answers false with the reason when the value has the wrong shape.

// A number into a float: false for anything but a number. A number beyond the float's
// range leaves the float as it was and is noted, with `what` names, as a warning.
bool read_number(const json::Value& value, float& out, const std::string& what) {
  if (!value.IsNumber()) return false;
  std::string beyond;
  {
    json::ProblemScope inner;  // read_float's own note, said again below with its place
    if (!json::read_float(value, out)) beyond = inner.problems().front();
  }
  // Noted only after the inner scope has ended, so that it reaches the caller's scope. out still
  // holds its earlier value here, which the warning quotes.
  if (!beyond.empty()) json::note_problem(fmt::format("{}: {}; it stays {}", what, beyond, out));
  return true;
}

// A missing key is a success and leaves out as the caller set it, which is how defaults come
// about. False means that the key is there with something other than a number, and error then says
// so.
bool read_optional_number(const json::Value& object, const char* key, float& out, std::string& error,
                          const std::string& where) {
  const json::Value* found = json::find(object, key);
  if (!found) return true;
  if (read_number(*found, out, where + ": \"" + key + "\"")) return true;
  error = where + ": \"" + key + "\" is not a number";
  return false;
}

// The same contract for strings: a missing key keeps the default, and a value of another type is
// an error.
bool read_optional_string(const json::Value& object, const char* key, std::string& out, std::string& error,
                          const std::string& where) {
  const json::Value* found = json::find(object, key);
  if (!found) return true;
  if (!found->IsString()) {
    error = where + ": \"" + key + "\" is not a string";
    return false;
  }
  out = found->GetString();
  return true;
}

bool read_sound(const std::string& name, const json::Value& value, SoundDefinition& sound, std::string& error) {
  const std::string where = "sound \"" + name + "\"";
  if (!value.IsObject()) {
    error = where + " is not an object";
    return false;
  }
  // The chain stops at the first failure, so error names the first bad key in this order.
  if (!read_optional_string(value, "file", sound.file, error, where) ||
      !read_optional_string(value, "bus", sound.bus, error, where) ||
      !read_optional_number(value, "gain", sound.gain, error, where)) {
    return false;
  }
  // A missing \"file\" and an empty one end up the same here, and both are refused.
  if (sound.file.empty()) {
    error = where + " names no \"file\"";
    return false;
  }
  if (sound.bus.empty()) sound.bus = "master";
  // Zero is allowed; only a gain below it is refused.
  if (sound.gain < 0.0f) {
    error = where + ": \"gain\" is negative";
    return false;
  }
  if (const json::Value* loop = json::find(value, "loop")) {
    // Only a JSON true or false will do; 0 and 1 are refused.
    if (!loop->IsBool()) {
      error = where + ": \"loop\" is not true or false";
      return false;
    }
    sound.loop = loop->GetBool();
  }
  return true;
}

bool read_action(const json::Value& value, SoundAction& action, std::string& error, const std::string& where) {
  if (!value.IsObject()) {
    error = where + ": an action is not an object";
    return false;
  }
  const json::Value* play = json::find(value, "play");
  const json::Value* stop = json::find(value, "stop");
  // Equal means both keys or neither: {\"play\": \"a\", \"stop\": \"b\"} and {} are both refused.
  if ((play != nullptr) == (stop != nullptr)) {
    error = where + ": an action needs exactly one of \"play\" and \"stop\"";
    return false;
  }
  if (stop) {
    action.kind = SoundAction::Kind::stop;
    if (!stop->IsString()) {
      error = where + ": \"stop\" is not a sound name";
      return false;
    }
    // A stop action is complete with its one name; a \"pitch\" beside it is not looked at.
    action.sounds.emplace_back(stop->GetString());
    return true;
  }
  action.kind = SoundAction::Kind::play;
  if (play->IsString()) {
    action.sounds.emplace_back(play->GetString());
  } else if (play->IsArray()) {
    for (const auto& element : play->GetArray()) {
      if (!element.IsString()) {
        error = where + ": \"play\" holds something that is not a sound name";
        return false;
      }
      action.sounds.emplace_back(element.GetString());
    }
  }
  // Catches an empty list as well as a \"play\" that is neither a string nor a list, since both
  // branches above then added nothing.
  if (action.sounds.empty()) {
    error = where + ": \"play\" names no sound";
    return false;
  }
  if (const json::Value* pitch = json::find(value, "pitch")) {
    bool good = false;
    const std::string what = where + ": \"pitch\"";
    // [0.9, 1.1] sets both bounds, while a plain 1.2 sets low and high alike to 1.2. A list of any
    // other length goes to the branch below, where read_number refuses it for not being a number.
    if (pitch->IsArray() && pitch->Size() == 2) {
      good = read_number((*pitch)[0], action.pitch_low, what) && read_number((*pitch)[1], action.pitch_high, what);
    } else {
      good = read_number(*pitch, action.pitch_low, what);
      action.pitch_high = action.pitch_low;
    }
    // Checking low above zero is enough for both bounds, because high may not lie below low. Equal
    // bounds pass.
    if (!good || action.pitch_low <= 0.0f || action.pitch_high < action.pitch_low) {
      error = where + ": \"pitch\" is not a positive number or a rising [low, high] pair";
      return false;
    }
  }
  return true;
}

bool read_parameter(const std::string& name, const json::Value& value, SoundParameterDefinition& parameter,
                    std::string& error) {
  const std::string where = "parameter \"" + name + "\"";
  // The short form, a bare number, sets the default alone: min and max keep their initial values
  // and no clamping takes place.
  if (read_number(value, parameter.default_value, where)) return true;
  if (!value.IsObject()) {
    error = where + " is neither a number nor an object";
    return false;
  }
  if (!read_optional_number(value, "default", parameter.default_value, error, where) ||
      !read_optional_number(value, "min", parameter.min, error, where) ||
      !read_optional_number(value, "max", parameter.max, error, where)) {
    return false;
  }
  // Has to come before the clamp, as std::clamp is undefined when the upper bound is below the
  // lower.
  if (parameter.max < parameter.min) {
    error = where + ": \"max\" is below \"min\"";
    return false;
  }
  // A default outside the range is moved into it without an error: 5 with min 0 and max 1 becomes
  // 1.
  parameter.default_value = std::clamp(parameter.default_value, parameter.min, parameter.max);
  return true;
}

bool read_binding(const json::Value& value, SoundBinding& binding, std::string& error) {
  const std::string where = "a binding";
  if (!value.IsObject()) {
    error = where + " is not an object";
    return false;
  }
  // Stands when the key is missing; an empty \"target\" replaces it and is refused further down.
  std::string target = "gain";
  if (!read_optional_string(value, "parameter", binding.parameter, error, where) ||
      !read_optional_string(value, "bus", binding.bus, error, where) ||
      !read_optional_string(value, "sound", binding.sound, error, where) ||
      !read_optional_string(value, "target", target, error, where)) {
    return false;
  }
  if (binding.parameter.empty()) {
    error = where + " names no \"parameter\"";
    return false;
  }
  const std::string of = where + " of \"" + binding.parameter + "\"";
  // Equal means that both are named or neither is; a binding acts on one bus or one sound.
  if (binding.bus.empty() == binding.sound.empty()) {
    error = of + " needs exactly one of \"bus\" and \"sound\"";
    return false;
  }
  if (target == "gain") {
    binding.target = SoundBinding::Target::gain;
  } else if (target == "pitch") {
    binding.target = SoundBinding::Target::pitch;
  } else {
    error = of + ": \"target\" is neither \"gain\" nor \"pitch\"";
    return false;
  }
  // Without a \"curve\" the list of points stays empty, and SoundCurve::at then returns its
  // argument unchanged.
  if (const json::Value* curve = json::find(value, "curve")) {
    if (!curve->IsArray()) {
      error = of + ": \"curve\" is not a list of [value, factor] points";
      return false;
    }
    for (const auto& point : curve->GetArray()) {
      std::pair<float, float> read;
      // With the shape settled here, a read_float that fails below can only mean a number out of
      // range.
      if (!point.IsArray() || point.Size() != 2 || !point[0].IsNumber() || !point[1].IsNumber()) {
        error = of + ": a curve point is not a [value, factor] pair with a factor of 0 or more";
        return false;
      }
      // A point with a number beyond the float's range has no value to keep: it is left out.
      std::string beyond;
      {
        json::ProblemScope inner;
        // Reading stops at the first number that fails, so the first note is the one about it.
        if (!json::read_float(point[0], read.first) || !json::read_float(point[1], read.second)) {
          beyond = inner.problems().front();
        }
      }
      if (!beyond.empty()) {
        json::note_problem(fmt::format("{}: a curve point: {}; the point is left out", of, beyond));
        continue;
      }
      if (read.second < 0.0f) {
        error = of + ": a curve point is not a [value, factor] pair with a factor of 0 or more";
        return false;
      }
      binding.curve.points.push_back(read);
    }
    // SoundCurve::at relies on this order, while the file may list its points in any. The stable
    // sort keeps points at the same position in the file's order, which decides the value on each
    // side of a jump.
    std::stable_sort(binding.curve.points.begin(), binding.curve.points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  return true;
}

// Every section may be missing, so an empty object gives an empty bank. The first bad entry
// discards the whole bank, including the sections already read.
std::optional<SoundBank> read_bank(const json::Value& document, std::string& error) {
  SoundBank bank;
  if (const json::Value* sounds = json::find(document, "sounds")) {
    if (!sounds->IsObject()) {
      error = "\"sounds\" is not an object";
      return std::nullopt;
    }
    for (auto it = sounds->MemberBegin(); it != sounds->MemberEnd(); ++it) {
      // Made anew for each entry, so that no value carries over from the sound before.
      SoundDefinition sound;
      if (!read_sound(it->name.GetString(), it->value, sound, error)) return std::nullopt;
      // Should a name occur twice, the later entry replaces the earlier one.
      bank.sounds[it->name.GetString()] = sound;
    }
  }
  if (const json::Value* events = json::find(document, "events")) {
    if (!events->IsObject()) {
      error = "\"events\" is not an object";
      return std::nullopt;
    }
    for (auto it = events->MemberBegin(); it != events->MemberEnd(); ++it) {
      const std::string where = std::string("event \"") + it->name.GetString() + "\"";
      std::vector<SoundAction> actions;
      // An event holds a list of actions or, as a short form, a single action object, which
      // becomes a list of one. An empty list is accepted and gives an event without actions.
      if (it->value.IsArray()) {
        for (const auto& element : it->value.GetArray()) {
          SoundAction action;
          if (!read_action(element, action, error, where)) return std::nullopt;
          actions.push_back(action);
        }
      } else {
        SoundAction action;
        if (!read_action(it->value, action, error, where)) return std::nullopt;
        actions.push_back(action);
      }
      bank.events[it->name.GetString()] = actions;
    }
  }
  if (const json::Value* parameters = json::find(document, "parameters")) {
    if (!parameters->IsObject()) {
      error = "\"parameters\" is not an object";
      return std::nullopt;
    }
    for (auto it = parameters->MemberBegin(); it != parameters->MemberEnd(); ++it) {
      SoundParameterDefinition parameter;
      if (!read_parameter(it->name.GetString(), it->value, parameter, error)) return std::nullopt;
      bank.parameters[it->name.GetString()] = parameter;
    }
  }
  if (const json::Value* bindings = json::find(document, "bindings")) {
    if (!bindings->IsArray()) {
      error = "\"bindings\" is not a list";
      return std::nullopt;
    }
    for (const auto& element : bindings->GetArray()) {
      SoundBinding binding;
      if (!read_binding(element, binding, error)) return std::nullopt;
      // Kept in the file's order and never merged, so several bindings may share a parameter or a
      // target.
      bank.bindings.push_back(binding);
    }
  }
  return bank;
}

}  // namespace

// Gives the bank, or nothing with the reason in error. When the text cannot be parsed or holds no
// object, the function returns early and leaves warnings untouched.
std::optional<SoundBank> parse_sound_bank(const std::string& text, std::string& error,
                                         std::vector<std::string>* warnings) {
  json::Document document;
  if (const std::string problem = json::parse_quietly(text, document); !problem.empty()) {
    error = "it is damaged: " + problem;
    return std::nullopt;
  }
  if (!document.IsObject()) {
    error = std::string("it holds ") + json::kind_of(document) + " where an object should be";
    return std::nullopt;
  }
  // The readers note their warnings here.
  json::ProblemScope noted;
  std::optional<SoundBank> bank = read_bank(document, error);
  // Replaces what the caller's list held, and does so also when read_bank failed, so the warnings
  // noted up to the error are still handed over.
  if (warnings) *warnings = noted.problems();
  return bank;
}

}  // namespace Corvale
