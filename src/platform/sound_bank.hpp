#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvale {

// A piecewise-linear map from a parameter's value to a gain or pitch factor, flat
// beyond its first and last points. No points is the identity.
struct SoundCurve {
  std::vector<std::pair<float, float>> points;

  float at(float x) const;
};

// One playable sound of a bank: a decoded file played on a bus.
struct SoundDefinition {
  std::string file;  // relative to the bank's folder
  std::string bus = "master";
  float gain = 1.0f;
  bool loop = false;
};

// One step of a sound event: start one of the sounds, picked at random, at a pitch
// drawn from the range; or stop every voice of a sound.
struct SoundAction {
  enum class Kind { play, stop };
  Kind kind = Kind::play;
  std::vector<std::string> sounds;
  float pitch_low = 1.0f;
  float pitch_high = 1.0f;
};

struct SoundParameterDefinition {
  float default_value = 0.0f;
  float min = 0.0f;
  float max = 100.0f;
};

// A parameter that scales the gain or the pitch of a bus or a sound through a curve.
struct SoundBinding {
  enum class Target { gain, pitch };
  std::string parameter;
  std::string bus;    // one of bus and sound is set
  std::string sound;
  Target target = Target::gain;
  SoundCurve curve;
};

// The contents of one bank file; sound files are decoded by the engine.
struct SoundBank {
  std::string name;
  std::string folder;  // where the bank file lies; sound files are found from there
  std::map<std::string, SoundDefinition> sounds;
  std::map<std::string, std::vector<SoundAction>> events;
  std::map<std::string, SoundParameterDefinition> parameters;
  std::vector<SoundBinding> bindings;
};

// Reads a bank from its JSON text. Answers nothing, with the reason in error, when the
// text does not parse (the reason then holds the parser's message and byte offset) or a
// value has the wrong shape. Names are not checked against the bank: an event may play,
// and a binding may bind, what another bank holds (the music bank binds parameters of
// the main bank). A number beyond the float's range is no reason to refuse the bank:
// the value stays as it was (a curve point is left out) and a warning says so.
std::optional<SoundBank> parse_sound_bank(const std::string& text, std::string& error,
                                         std::vector<std::string>* warnings = nullptr);

}  // namespace Corvale
