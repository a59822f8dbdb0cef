// The real program on a copy of the shipped game, with one file damaged the way a
// designer's hand or a half-written save damages it: each damage is said in the log
// with the file and the key, and the game still reaches its title, and its garden
// stays playable, wherever the rules allow.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path checkout = (fs::path(CORVALE_FIXTURES_DIR) / ".." / "..").lexically_normal();

std::string read(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Edits a JSON file of the copy as a document, whatever its layout; comments go.
void edit_json(const fs::path& path, const std::function<void(rapidjson::Document&)>& change) {
  rapidjson::Document document;
  const std::string text = read(path);
  document.Parse<rapidjson::kParseCommentsFlag>(text.c_str());
  ASSERT_FALSE(document.HasParseError()) << path;
  change(document);
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  write(path, buffer.GetString());
}

// Sets the value at the JSON pointer to the JSON text.
void set_json(const fs::path& path, const char* pointer, const std::string& value) {
  edit_json(path, [&](rapidjson::Document& document) {
    rapidjson::Document replacement(&document.GetAllocator());
    replacement.Parse(value.c_str());
    rapidjson::Pointer(pointer).Set(document, replacement);
  });
}

// One run of the program: the copy it runs from, its home, and what came of it.
struct GameRun {
  fs::path folder;
  fs::path home;
  int exit_code = -1;
  std::string log;

  fs::path data() const { return folder / "data"; }
  fs::path settings() const { return home / "data" / "Orvane" / "Corvale" / "persistent.json"; }
  bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }
  // A line that holds every part, in order.
  bool logged_line(const std::vector<std::string>& parts) const {
    std::size_t start = 0;
    while (start < log.size()) {
      const std::size_t end = std::min(log.find('\n', start), log.size());
      std::size_t at = start;
      bool all = true;
      for (const std::string& part : parts) {
        at = log.find(part, at);
        if (at == std::string::npos || at + part.size() > end) {
          all = false;
          break;
        }
        at += part.size();
      }
      if (all) return true;
      start = end + 1;
    }
    return false;
  }
  bool raised(const std::string& event) const { return logged("!- Event triggered: " + event + "\n"); }
};

struct DamagedFile {
  const char* label;
  const char* file;  // the file damaged, under the run's folder (or its home)
  std::function<void(const GameRun&)> damage;
  // What one line of the log must say, in parts where a name between them is made up
  // by the program; the run's folders fill in where the text names them.
  std::function<std::vector<std::string>(const GameRun&)> said;
  // The rules let the game come to its title.
  bool title;
  // The session goes on into the garden, sows and waters; the events that then come,
  // and those that must not (the sowing spell, when it would take a seed for nothing).
  bool garden;
  std::vector<const char*> raised = {};
  std::vector<const char*> never = {};
};

// What playing the garden brings.
const std::vector<const char*> played = {"on_seed_plant", "on_watering"};

std::string in(const fs::path& path) { return fs::weakly_canonical(path).string(); }

using Parts = std::vector<std::string>;

// Said in one line, as it stands.
std::function<Parts(const GameRun&)> says(std::string text) {
  return [text](const GameRun&) { return Parts{text}; };
}

const std::string pumpkin = "game/archetypes/component/pumpkin_plant_archetype.json";

// A modder's wave script put in place of the shipped flame script, whose wave is bound
// to the sowing so that the session fires it.
std::function<void(const GameRun&)> hostile_script(std::string text) {
  return [text](const GameRun& run) {
    write(run.data() / "engine/lua/dragonfruit_flame.lua", text);
    set_json(run.data() / "engine/systems/particle.json", "/data/events/seed_plant", "\"flame\"");
  };
}

const std::vector<DamagedFile>& damaged_files() {
  static const std::vector<DamagedFile> table = {
      {"an untouched copy, on a first run", "(none)", [](const GameRun&) {},
       [](const GameRun& run) { return Parts{"No settings file " + in(run.settings()) + " yet: the settings start"}; },
       true, true, played},
      // The rules take only the changes that the states list: she stays walking.
      {"a state with no way back to idle", "data/game/systems/mirel_conditions.json",
       [](const GameRun& run) {
         set_json(run.data() / "game/systems/mirel_conditions.json",
                  "/data/componentsNameMap/walking/data/possible_next_states", "[]");
       },
       says("Data warning in game/systems/mirel_conditions.json, object mirel_conditions, key \"componentsNameMap\": "
            "the states lack changes the game asks for: \"walking\" to \"idle\"; Mirel stays in such a state until "
            "the next garden reset"),
       true, true, {"on_mirel_change_state"}, {"on_mirel_idle", "on_watering"}},
      {"a plant whose archetype is missing", "data/game/game.json",
       [](const GameRun& run) {
         edit_json(run.data() / "game/game.json", [](rapidjson::Document& document) {
           rapidjson::Value& list = document["archetypes"]["component"];
           for (auto it = list.Begin(); it != list.End();) {
             it = std::string(it->GetString()).find("pumpkin_plant") != std::string::npos ? list.Erase(it) : it + 1;
           }
         });
       },
       says("Data warning in game/systems/plant.json, object plant, key \"plant_archetypes\": \"pumpkin_plant\" "
            "names no plant archetype; the plant type has no definition and its seeds are not sown"),
       true, true, {"on_watering"}, {"on_mirel_cast_sow", "on_seed_plant"}},
      {"a current stage before the first", pumpkin.c_str(),
       [](const GameRun& run) { set_json(run.data() / pumpkin, "/data/current_stage", "-1"); },
       says("Data warning in " + pumpkin + ", object pumpkin_plant, key \"current_stage\": stage -1 lies outside "
            "the plant's 5 growth stages; the plant starts at stage 0"),
       true, true, played},
      {"a current stage past the last", pumpkin.c_str(),
       [](const GameRun& run) { set_json(run.data() / pumpkin, "/data/current_stage", "9"); },
       says("Data warning in " + pumpkin + ", object pumpkin_plant, key \"current_stage\": stage 9 lies outside "
            "the plant's 5 growth stages; the plant starts at stage 4"),
       true, true, played},
      {"a stage duration beyond a float", pumpkin.c_str(),
       [](const GameRun& run) { set_json(run.data() / pumpkin, "/data/growth_stages/0/duration", "1e39"); },
       says("Data warning in " + pumpkin + ", object pumpkin_plant, key \"growth_stages\": the number 1e+39 lies "
            "beyond the range of a float; the value stays as it was"),
       true, true, played},
      // The rules pass a cycle without a duration at once: the game ends at its start.
      {"no durations", "data/game/systems/day.json",
       [](const GameRun& run) { set_json(run.data() / "game/systems/day.json", "/data/durations", "{}"); },
       says("Data warning in game/systems/day.json, object day, key \"durations\": no duration above 0 for sunrise, "
            "day, sunset, night; those cycles pass at once"),
       true, false},
      // The component's name is made up by the loading.
      {"a grid of scale 0", "data/engine/scenes/level_garden/center_grid.json",
       [](const GameRun& run) {
         set_json(run.data() / "engine/scenes/level_garden/center_grid.json", "/data/components/garden/data/scale",
                  "0");
       },
       [](const GameRun&) {
         return Parts{"Data warning in engine/scenes/level_garden/center_grid.json, object ",
                      ", key \"scale\": a scale of 0 leaves no room between tiles; every tile stands on one point "
                      "and no tile of the garden can be clicked"};
       },
       true, true, {"on_watering"}, {"on_mirel_cast_sow"}},
      {"a tile without its dirt", "data/game/archetypes/entity/plant_archetype.json",
       [](const GameRun& run) {
         edit_json(run.data() / "game/archetypes/entity/plant_archetype.json",
                   [](rapidjson::Document& document) { document["data"]["components"].RemoveMember("dirt"); });
       },
       says("Data warning in game/archetypes/entity/plant_archetype.json, object plant, key \"components\": the "
            "tile archetype has no \"dirt\" component; 16 soil tiles of the garden cannot be sown or watered"),
       true, true, {"on_watering"}, {"on_mirel_cast_sow"}},
      {"a scripts file holding an array", "data/engine/core/scripts.json",
       [](const GameRun& run) { write(run.data() / "engine/core/scripts.json", "[]"); },
       [](const GameRun& run) {
         return Parts{"No Lua scripts are loaded: the scripts file " + in(run.data() / "engine/core/scripts.json") +
                      " holds an array where an object should be"};
       },
       true, true, played},
      {"a Lua path that names no file", "data/engine/core/scripts.json",
       [](const GameRun& run) { set_json(run.data() / "engine/core/scripts.json", "/lua/0/path", "\"lua/gone.lua\""); },
       [](const GameRun& run) {
         return Parts{"Data warning in " + in(run.data() / "engine/core/scripts.json") +
                      ", object dragonfruit_flame, key \"path\": \"engine/lua/gone.lua\" names no file under the "
                      "data folder"};
       },
       true, true, played},
      {"an editor configuration holding an array", "data/editor/editor.jsonc",
       [](const GameRun& run) { write(run.data() / "editor/editor.jsonc", "[]"); },
       [](const GameRun& run) {
         return Parts{"The game runs without the editor: the editor configuration " +
                      in(run.data() / "editor/editor.jsonc") +
                      " holds an array where the editor's object entry should be"};
       },
       true, true, played},
      {"a shutdown delay beyond a float", "data/engine/core/engine.jsonc",
       [](const GameRun& run) { set_json(run.data() / "engine/core/engine.jsonc", "/shutdown_delay", "1e39"); },
       says("Data warning in data/engine/core/engine.jsonc, key \"shutdown_delay\": the number 1e+39 lies beyond the "
            "range of a float; the shutdown delay stays 0 s"),
       true, true, played},
      {"a sound gain beyond a float", "sound/main.json",
       [](const GameRun& run) { set_json(run.folder / "sound/main.json", "/sounds/click/gain", "1e39"); },
       [](const GameRun& run) {
         return Parts{"Sound bank main (" + in(run.folder / "sound/main.json") +
                      "): sound \"click\": \"gain\": the number 1e+39 lies beyond the range of a float; it stays 1"};
       },
       true, true, played},
      // A bank that does not load ends the start-up, as the rules want.
      {"a sound bank cut short", "sound/main.json",
       [](const GameRun& run) { write(run.folder / "sound/main.json", read(run.folder / "sound/main.json").substr(0, 300)); },
       [](const GameRun& run) {
         return Parts{"Sound bank main (" + in(run.folder / "sound/main.json") + ") does not load: it is damaged: ",
                      " (at byte 300)"};
       },
       false, false},
      // A hostile script stops its own wave; the game goes on to water the corner.
      {"a script that swallows its budget", "data/engine/lua/dragonfruit_flame.lua",
       hostile_script("while true do pcall(function() while true do end end) end"),
       says("<particle> dragonfruit_flame: stopped after 2000000 instructions for one particle (the budget of a "
            "run); the script is set aside until its text changes and the Lua scripts are reloaded"),
       true, true, played},
      {"a script with an endless finalizer", "data/engine/lua/dragonfruit_flame.lua",
       hostile_script("setmetatable({}, {__gc = function() while true do end end})"),
       says("<particle> dragonfruit_flame: [string \"setmetatable({}, {__gc = function() while tru...\"]:1: wave "
            "scripts cannot set finalizers (__gc)"),
       true, true, played},
      {"a script that looks for files", "data/engine/lua/dragonfruit_flame.lua",
       hostile_script("particle.lifespan = package.searchpath('passwd', '/etc/?') and 1 or 0"),
       [](const GameRun&) {
         return Parts{"<particle> dragonfruit_flame: ", "attempt to index a nil value (global 'package')"};
       },
       true, true, played},
      {"a settings value that is no number", "persistent.json",
       [](const GameRun& run) { write(run.settings(), R"({"CVAS_volume_music":"\"loud\""})"); },
       [](const GameRun& run) {
         return Parts{"Data warning in " + in(run.settings()) +
                      ", key \"CVAS_volume_music\": the stored value \"loud\": expected a number, found a string; "
                      "the default is used"};
       },
       true, true, played},
  };
  return table;
}

// The program copied with the shipped data, art and sounds into a folder of its own
// (it finds its data beside itself), then damaged.
GameRun prepare(const DamagedFile& damaged, const fs::path& base, int index) {
  GameRun run;
  run.folder = base / ("run" + std::to_string(index));
  run.home = base / ("home" + std::to_string(index));
  fs::create_directories(run.folder);
  fs::create_directories(run.home / "home");
  fs::copy_file(CORVALE_BINARY, run.folder / "corvale");
  for (const char* folder : {"data", "art", "sound"}) {
    fs::copy(checkout / folder, run.folder / folder, fs::copy_options::recursive);
  }
  damaged.damage(run);
  return run;
}

// Plays a short session in an X server of its own: a window that shares one loses the
// focus to the next, and a game without the focus stands still.
void play(const DamagedFile& damaged, GameRun& run) {
  const std::string session = damaged.garden ? "garden" : "title";
  const std::string command =
      "python3 '" + (checkout / "tests" / "damaged_files" / "short_session.py").string() + "' " + session + " '" +
      (run.folder / "session.log").string() + "' '" + (checkout / "data").string() + "' '" +
      (checkout / "art").string() + "' && cd '" + run.folder.string() + "' && HOME='" +
      (run.home / "home").string() + "' XDG_DATA_HOME='" + (run.home / "data").string() + "' XDG_CONFIG_HOME='" +
      (run.home / "config").string() + "' LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x720x24' " +
      "./corvale session.log > console.txt 2>&1";
  // Servers started at the same moment may pick the same number: a run that never
  // started its engine is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int status = std::system(command.c_str());
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = read(run.folder / "console.txt");
    if (run.logged("Starting the engine")) return;
    std::this_thread::sleep_for(std::chrono::seconds(1 + attempt));
  }
}

// A few runs at a time, each started a little after the one before.
std::vector<GameRun> play_all(const std::vector<DamagedFile>& table, const fs::path& base) {
  // Every copy is made before any program starts: a program started while another
  // copy is still open for writing could not run it ("Text file busy").
  std::vector<GameRun> runs;
  for (std::size_t i = 0; i < table.size(); ++i) runs.push_back(prepare(table[i], base, static_cast<int>(i)));
  std::mutex mutex;
  std::condition_variable freed;
  int running = 0;
  constexpr int at_once = 3;
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < table.size(); ++i) {
    {
      std::unique_lock lock(mutex);
      freed.wait(lock, [&] { return running < at_once; });
      ++running;
    }
    threads.emplace_back([&, i] {
      play(table[i], runs[i]);
      std::lock_guard lock(mutex);
      --running;
      freed.notify_one();
    });
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  for (std::thread& thread : threads) thread.join();
  return runs;
}

TEST(DamagedFiles, EachDamageIsSaidWithItsFileAndTheGamePlaysOnWhereTheRulesAllow) {
  ASSERT_TRUE(fs::exists(CORVALE_BINARY));
  std::random_device device;
  const fs::path base = fs::temp_directory_path() / ("corvale-damaged-" + std::to_string(device()));
  const auto& table = damaged_files();
  const std::vector<GameRun> runs = play_all(table, base);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const DamagedFile& damaged = table[i];
    const GameRun& run = runs[i];
    SCOPED_TRACE(std::string(damaged.label) + " (" + damaged.file + "), in " + run.folder.string());
    const Parts said = damaged.said(run);
    EXPECT_TRUE(run.logged_line(said)) << said.front() << "\n--- the log:\n" << run.log.substr(0, 20000);
    EXPECT_EQ(run.raised("on_arrive_title"), damaged.title);
    EXPECT_EQ(run.exit_code, damaged.title ? 0 : 1);
    for (const char* event : damaged.raised) EXPECT_TRUE(run.raised(event)) << event;
    for (const char* event : damaged.never) EXPECT_FALSE(run.raised(event)) << event;
    // Nothing else is wrong with the shipped data: only the damage is said.
    if (std::string(damaged.file) == "(none)") {
      EXPECT_FALSE(run.logged("[   error]")) << run.log.substr(0, 20000);
      EXPECT_FALSE(run.logged("Data warning")) << run.log.substr(0, 20000);
    }
  }
  std::error_code ignored;
  if (!::testing::Test::HasFailure()) fs::remove_all(base, ignored);
}

}  // namespace
