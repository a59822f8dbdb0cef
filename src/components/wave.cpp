/*
 * Reads, writes and edits particle waves. Reading lays the keys present over a base wave, writing
 * puts out every field, and the editor part draws one widget per field and reports whether any of
 * them changed the wave.
 */
#include "components/wave.hpp"

namespace Corvale::json {

Wave Codec<Wave>::get(const Value& value, const Wave& base) {
  // A value that is no object changes nothing; within an object, a missing key keeps the base's
  // field.
  if (!value.IsObject()) return base;
  Wave wave = base;
  if (const Value* size = find(value, "size")) wave.size = json::get<uint32_t>(*size, base.size);
  if (const Value* emitter = find(value, "emitter")) wave.emitter = json::get<std::string>(*emitter, base.emitter);
  if (const Value* cloud = find(value, "cloud")) wave.cloud = json::get<std::string>(*cloud, base.cloud);
  if (const Value* reset = find(value, "rand_reset")) wave.rand_reset = json::get<bool>(*reset, base.rand_reset);
  return wave;
}

void Codec<Wave>::write(Tokens& tokens, const Wave& wave) {
  tokens.emplace_back("{");
  write_pair(tokens, "size", wave.size);
  write_pair(tokens, "emitter", wave.emitter);
  write_pair(tokens, "cloud", wave.cloud);
  // Written although operator== ignores it, so a wave saved for another difference keeps its flag.
  write_pair(tokens, "rand_reset", wave.rand_reset, true);
  tokens.emplace_back("}");
}

}  // namespace Corvale::json

namespace Corvale::editor {

template <>
bool tweak<Wave>(Wave& wave, const std::string& label) {
  bool changed = false;
  // The whole label, hidden part included, separates this wave's "size" field from that of its
  // neighbours. It has to be matched by PopID on every way out.
  ImGui::PushID(label.c_str());
  // The part after "##" only keeps widget identities apart.
  const std::string shown = label.substr(0, label.find("##"));
  ImGui::TextUnformatted(shown.c_str());
  // A wave fires once per unit of size: an unbounded field could freeze the game.
  changed |= tweak_count(wave.size, "size", 0, 100000);
  // |= evaluates its right side even when changed is already true; a short-circuiting || would
  // leave out the remaining widgets in that frame.
  changed |= tweak(wave.emitter, "emitter");
  changed |= tweak(wave.cloud, "cloud");
  changed |= tweak(wave.rand_reset, "rand_reset");
  ImGui::PopID();
  return changed;
}

template <>
bool tweak<std::vector<Wave>>(std::vector<Wave>& waves, const std::string& label) {
  return tweak_vector(waves, label);
}

}  // namespace Corvale::editor
