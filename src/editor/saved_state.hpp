#pragma once

#include "utility/json.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Corvale {
class Engine;
class Object;
}  // namespace Corvale

namespace Corvale::editor {

enum class InlineIn { none, engine_data, game_data };

// One object as a save writes it.
struct SavedObject {
  std::shared_ptr<Object> live;  // empty when the running game removed it since
  std::string category;
  std::string type;
  std::string name;
  std::string name_space;
  bool archetype = false;
  // Entities: the parent the entry names. Archetypes: the archetype it starts from.
  std::string parent;
  std::string inherit;
  // Scenes: their place in the game data's list, which also holds their activity.
  bool scene = false;
  bool active = false;
  int32_t layer = 0;
  // Game objects: the scene at the root of the saved parents ("" for none), and where
  // the data holds the object: a file of a scene's folder (relative to the data
  // folder) or inline in a data file; none for an object the designer made.
  std::string root;
  std::string file;
  InlineIn inline_in = InlineIn::none;
  // The root when the object was put where the data holds it: while it stays, so does
  // the object's place, whatever the writer's rule would choose.
  std::string file_root;
  // Two or more files that give this object's name (the load kept the last).
  std::vector<std::string> duplicate_files;
  json::Tokens entry;
  // The same entry naming every held component, drawn names too: how the saved state
  // keeps it, to find the components in it that the designer changes later.
  json::Tokens named_entry;
};

// Every object of a save, by kind, each kind in the order the writer lists it.
struct SavedObjects {
  std::vector<SavedObject> component_archetypes;  // by name
  std::vector<SavedObject> entity_archetypes;     // by name
  std::vector<SavedObject> entities;              // by name
  std::vector<SavedObject> systems;               // in load order
};

// What the data files hold for every object loaded from them, and what the designer
// changed since. The running game changes loaded objects (positions, pictures,
// activity, shakes, the plants it grows) and makes objects of its own (tiles, effects,
// generated names); a save writes what the files held with the designer's changes
// made to it, and nothing of the game's. So a save without changes writes the files
// as they are, and one value changed is one value written.
//
// The designer's changes are what the editor's watches saw change (MemberWatch), the
// objects it made and the objects it removed. Before any loading, or after a loading
// nobody captured, there is nothing to go by: every object is written as it is.
class SavedState {
 public:
  static SavedState& get();

  // At the end of a loading: every object's entry as the files describe it.
  void capture(Engine& engine);
  // Forgets everything captured (the engine it was captured for is gone).
  void clear();

  // A saved member of an object, or of a component it holds, that the designer changed.
  void note_edit(const std::shared_ptr<Object>& object, const std::string& key);
  // An object the designer made: written as it is, from the next save on.
  void note_made(const std::shared_ptr<Object>& object);
  // An object the designer removed: no longer written, its file goes at the next save.
  void note_removed(const std::shared_ptr<Object>& object);
  // A scene whose place in the scene list the designer changed.
  void note_layer(const std::shared_ptr<Object>& scene);

  // Whether the object is one a save writes: loaded or made by the designer, and not
  // removed by them.
  bool is_saved(const std::shared_ptr<Object>& object) const;

  // The files of scene folders where the data holds game objects (also those the
  // designer removed since): the only files a save may remove.
  std::vector<std::string> scene_member_files() const;

  // Every object a save writes, with its entry.
  SavedObjects objects(Engine& engine);
  // After a complete save of these objects: what was written is what the files hold.
  void saved(const SavedObjects& written);

 private:
  struct Record {
    std::weak_ptr<Object> object;
    // The object as the files hold it: its kind, name and place, and its entry (with
    // every held component named).
    SavedObject held;
    // Made by the designer: nothing in the files yet, written as it is.
    bool made = false;
    std::set<std::string> edited;
    bool layer_edited = false;
    bool removed = false;
  };
  using Key = std::weak_ptr<Object>;
  using Order = std::owner_less<Key>;

  bool captured_for(const Engine& engine) const;
  Record* record_of(const std::shared_ptr<Object>& object);
  const Record* record_of(const std::shared_ptr<Object>& object) const;
  Record& add_record(const std::shared_ptr<Object>& object, bool archetype);
  SavedObject saved_object(const Record& record);
  // The entry to write, every held component named: what the files hold with the
  // members the designer changed taken from the live object.
  json::Tokens merged_entry(const Record& record, const std::shared_ptr<Object>& live);
  json::Tokens without_drawn_names(const json::Tokens& named) const;
  void note_drawn_names(Engine& engine);

  void find_roots(std::vector<SavedObject>& entities) const;

  std::weak_ptr<Engine> engine_;
  bool captured_ = false;
  std::vector<Record> records_;
  std::map<Key, std::size_t, Order> index_;
  // Edits of held components, found in their holder's entry by name.
  std::map<Key, std::set<std::string>, Order> held_edits_;
  // Names the registries drew for held components: never written.
  std::set<std::string> drawn_names_;
};

// The entry of a top-level object as the files hold it: only what differs from its
// ancestor, and for a scene without its activity (the game data's scene list holds it).
json::Tokens file_entry(const std::shared_ptr<Object>& object);

}  // namespace Corvale::editor
