#pragma once

#include "components/wave.hpp"
#include "systems/particle_system.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Corvale::editor {

// Above this a single wave stalls the frame that fires it.
constexpr uint32_t max_wave_size = 100000;
// A sprite sheet's frames and columns divide its texture: at least one each.
constexpr uint32_t max_sheet_cells = 4096;

// The fields of a cloud description; true when it may be created: it has a name that
// no cloud (made or still waiting in the particle settings) holds, an existing scene
// and an existing shader.
bool show_cloudseed_editor(const std::string& label, CloudSeed& seed);
// The fields of a wave; true when its function and cloud are among those offered.
bool show_wave_editor(const std::string& label, Wave& wave);

// The creation forms of the add buttons: a draft kept between openings, its editor,
// "Create" (enabled while the draft is valid) and "Cancel".
void show_cloud_form(const std::string& label, const std::function<bool(const std::shared_ptr<CloudSeed>&)>& done);
void show_wave_form(const std::string& label, const std::function<bool(const std::shared_ptr<Wave>&)>& done);

}  // namespace Corvale::editor
