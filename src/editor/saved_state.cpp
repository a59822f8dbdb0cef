/*
 * Keeps what the data files held for each object and works into it the members the designer
 * changed, so that members the running game altered stay out of the files. capture() makes the
 * records; the note_ methods mark them as edited, made or removed; objects() merges marks and live
 * values into the lists a save writes; saved() then makes those lists the new baseline. records_
 * holds the data, index_ gives an object's position in it, and held_edits_ keeps edits to
 * components without a record. Without a capture, objects() serializes the live objects whole.
 */
#include "editor/saved_state.hpp"

#include "core/ecs/component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"
#include "core/reflection/object_entry.hpp"
#include "editor/value_tokens.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace Corvale::editor {

namespace {

using Path = std::vector<std::string>;

std::shared_ptr<RegistryBase> registry_named(Engine& engine, const std::string& category) {
  auto found = engine.registries.find(category);
  return found == engine.registries.end() ? nullptr : found->second;
}

json::Tokens serialized(const std::shared_ptr<Object>& object) {
  json::Tokens tokens;
  if (auto registry = object->get_registry()) registry->serialize(tokens, object, false);
  return tokens;
}

// Null for a value that is no object as well as for a missing key. StringRef borrows the key
// without copying it, which is enough for a lookup.
json::Value* member(json::Value& value, const std::string& key) {
  if (!value.IsObject()) return nullptr;
  auto found = value.FindMember(rapidjson::StringRef(key.data(), key.size()));
  return found == value.MemberEnd() ? nullptr : &found->value;
}

void erase_member(json::Value& value, const std::string& key) {
  if (value.IsObject()) value.RemoveMember(rapidjson::StringRef(key.data(), key.size()));
}

// Sets value[key] to a copy of `from`, or removes it when there is nothing to copy,
// keeping the member's place when it stays.
void assign_member(json::Value& value, const std::string& key, const json::Value* from, json::Document::AllocatorType& memory) {
  if (!value.IsObject()) return;
  if (!from) {
    erase_member(value, key);
    return;
  }
  // A deep copy in the target's own allocator, since the source may belong to a document that is
  // gone sooner.
  json::Value copy(*from, memory);
  if (json::Value* held = member(value, key)) {
    *held = std::move(copy);
  } else {
    value.AddMember(json::Value(key.c_str(), memory), std::move(copy), memory);
  }
}

bool is_component_entry(const json::Value& value) {
  const json::Value* kind = json::find(value, "class");
  return kind && kind->IsString() && std::string_view(kind->GetString()) == "component";
}

// Where, inside an entry, the held component of that name stands.
bool find_held(const json::Value& value, const std::string& name, Path& path) {
  if (value.IsObject()) {
    // An entry with another name is searched too, since its data may hold further entries.
    if (is_component_entry(value)) {
      const json::Value* named = json::find(value, "name");
      if (named && named->IsString() && named->GetString() == name) return true;
    }
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
      // The path grows on the way down and shrinks on a miss, so on success it names each step,
      // such as data, components, Body. An array step is written as "#" and the index, such as
      // "#0".
      path.emplace_back(it->name.GetString(), it->name.GetStringLength());
      if (find_held(it->value, name, path)) return true;
      path.pop_back();
    }
  } else if (value.IsArray()) {
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
      path.push_back("#" + std::to_string(i));
      if (find_held(value[i], name, path)) return true;
      path.pop_back();
    }
  }
  return false;
}

const json::Value* at_path(const json::Value& value, const Path& path) {
  const json::Value* at = &value;
  for (const std::string& step : path) {
    // "#2" means the third element when the value is an array; in an object the same text is
    // looked up as an ordinary key.
    if (!step.empty() && step.front() == '#' && at->IsArray()) {
      const auto index = static_cast<rapidjson::SizeType>(std::stoul(step.substr(1)));
      if (index >= at->Size()) return nullptr;
      at = &(*at)[index];
    } else {
      at = json::find(*at, step);
      if (!at) return nullptr;
    }
  }
  return at;
}

json::Value* at_path(json::Value& value, const Path& path) {
  return const_cast<json::Value*>(at_path(static_cast<const json::Value&>(value), path));
}

// Held components whose names were drawn are written without them (see
// json::write_entry_header); an entry made while naming every object drops them here.
void drop_drawn_names(json::Value& value, const std::set<std::string>& drawn) {
  if (value.IsObject()) {
    if (is_component_entry(value)) {
      const json::Value* named = json::find(value, "name");
      if (named && named->IsString() && drawn.count(std::string(named->GetString(), named->GetStringLength())) != 0) {
        erase_member(value, "name");
      }
    }
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) drop_drawn_names(it->value, drawn);
  } else if (value.IsArray()) {
    for (auto& element : value.GetArray()) drop_drawn_names(element, drawn);
  }
}

// The entry as the files hold it, with every held component named: the saved state
// finds the components in it that the designer changed.
json::Tokens named_entry(const std::shared_ptr<Object>& object) {
  // Must live across the file_entry call, so it is a named local and not a temporary.
  const json::NamingEveryObject every_name;
  return file_entry(object);
}

// The entry's object member of that key, made empty when missing.
json::Value& member_made(json::Value& value, const std::string& key, json::Document::AllocatorType& memory) {
  if (json::Value* held = member(value, key)) return *held;
  value.AddMember(json::Value(key.c_str(), memory), json::Value(rapidjson::kObjectType), memory);
  // Looked up again after adding, since the value made in the call was moved into the object.
  return *member(value, key);
}

bool is_scene(const Object& object) { return object.category() == "entity" && object.type_name() == Scene::type_key; }

struct Link {
  std::string parent;
  bool scene = false;
};

// The scene at the root of an entity's parents, "" when the chain ends elsewhere (no
// parent, a parent not saved, a loop).
std::string root_scene(const std::string& name, const std::map<std::string, Link>& links) {
  // Names already met: insert() fails on the second visit, which ends a loop of parents. With Cup
  // under Table under the scene Room, the walk goes Cup, Table, Room and returns "Room". Asked for
  // Room itself it returns "".
  std::set<std::string> seen;
  std::string at = name;
  while (seen.insert(at).second) {
    auto found = links.find(at);
    if (found == links.end()) return {};
    if (found->second.scene) return at == name ? std::string() : at;
    if (found->second.parent.empty()) return {};
    at = found->second.parent;
  }
  return {};
}

}  // namespace

json::Tokens file_entry(const std::shared_ptr<Object>& object) {
  json::Tokens tokens = serialized(object);
  if (!is_scene(*object)) return tokens;
  // The scene list of the game data holds each scene's activity, and the loading sets
  // it from there: in the scene's own file it would be a second copy.
  json::Document entry = document_of(tokens);
  if (json::Value* data = member(entry, "data")) erase_member(*data, "active");
  json::Tokens without;
  append_value_tokens(without, entry);
  return without;
}

SavedState& SavedState::get() {
  static SavedState state;
  return state;
}

void SavedState::clear() {
  engine_.reset();
  captured_ = false;
  records_.clear();
  index_.clear();
  held_edits_.clear();
  drawn_names_.clear();
}

// A dead engine locks to null and so matches no engine passed in.
bool SavedState::captured_for(const Engine& engine) const {
  auto held = engine_.lock();
  return captured_ && held.get() == &engine;
}

// The reference it returns points into records_ and holds until the next record is added. The
// entry is left empty for the caller to fill.
SavedState::Record& SavedState::add_record(const std::shared_ptr<Object>& object, bool archetype) {
  Record record;
  record.object = object;
  SavedObject& held = record.held;
  held.category = object->category();
  held.type = object->type_name();
  held.name = object->name;
  held.name_space = object->get_namespace();
  held.archetype = archetype;
  held.inherit = object->get_archetype();
  if (auto entity = std::dynamic_pointer_cast<Entity>(object)) {
    held.parent = entity->parent;
    held.active = entity->active;
  }
  if (auto scene = std::dynamic_pointer_cast<Scene>(object); scene && !archetype) {
    held.scene = true;
    held.layer = scene->layer;
  }
  index_[object] = records_.size();
  records_.push_back(std::move(record));
  return records_.back();
}

// Runs in two passes: the first makes the records, the second finds each entity's file and root,
// which needs the parents of all entities known.
void SavedState::capture(Engine& engine) {
  clear();
  engine_ = Engine::existing();
  captured_ = engine_.lock().get() == &engine;
  const auto capture_one = [this](bool archetype) {
    return [this, archetype](std::shared_ptr<Object> object) {
      if (!object || object->type_name() == "editor") return;
      add_record(object, archetype).held.entry = named_entry(object);
    };
  };
  if (auto components = registry_named(engine, "component")) components->for_each_archetype(capture_one(true));
  if (auto entities = registry_named(engine, "entity")) {
    entities->for_each_archetype(capture_one(true));
    entities->for_each(capture_one(false));
  }
  if (auto systems = registry_named(engine, "system")) systems->for_each(capture_one(false));
  note_drawn_names(engine);

  // Where the data holds each entity, and under which root it was put there.
  std::map<std::string, Link> links;
  for (const Record& record : records_) {
    // The map is keyed by name alone, so an archetype sharing an entity's name would overwrite its
    // link; archetypes stay out.
    if (record.held.category == "entity" && !record.held.archetype) links[record.held.name] = {record.held.parent, record.held.scene};
  }
  for (Record& record : records_) {
    SavedObject& held = record.held;
    if (held.category != "entity" || held.archetype || held.scene) continue;
    held.file_root = root_scene(held.name, links);
    auto sources = engine.entity_sources.find(held.name);
    if (sources == engine.entity_sources.end() || sources->second.empty()) continue;
    if (sources->second.size() > 1) {
      for (const auto& source : sources->second) held.duplicate_files.push_back(source.file);
    }
    // The last source stands for the entity. An inline one has no file of its own: it is told
    // apart by whether it stood in the file at ecs_path.
    const auto& source = sources->second.back();
    if (source.inline_entry) {
      held.inline_in = source.file == engine.ecs_path ? InlineIn::engine_data : InlineIn::game_data;
    } else {
      held.file = source.file;
    }
  }
}

// Sets root from the parents about to be written, while file_root keeps the one from the last
// capture or save.
void SavedState::find_roots(std::vector<SavedObject>& entities) const {
  std::map<std::string, Link> links;
  for (const SavedObject& saved : entities) links[saved.name] = {saved.parent, saved.scene};
  for (SavedObject& saved : entities) saved.root = saved.scene ? std::string() : root_scene(saved.name, links);
}

// Null for an object without a record, such as a component held by an entity. The pointer is into
// records_ and may dangle once records are added.
SavedState::Record* SavedState::record_of(const std::shared_ptr<Object>& object) {
  if (!object) return nullptr;
  auto found = index_.find(object);
  return found == index_.end() ? nullptr : &records_[found->second];
}

const SavedState::Record* SavedState::record_of(const std::shared_ptr<Object>& object) const {
  if (!object) return nullptr;
  auto found = index_.find(object);
  return found == index_.end() ? nullptr : &records_[found->second];
}

void SavedState::note_edit(const std::shared_ptr<Object>& object, const std::string& key) {
  if (!object) return;
  if (Record* record = record_of(object)) {
    record->edited.insert(key);
  } else if (object->category() == "component") {
    // A component without a record is held by other objects; merged_entry later finds it in their
    // entries by name.
    held_edits_[object].insert(key);
  }
}

void SavedState::note_made(const std::shared_ptr<Object>& object) {
  if (!object || record_of(object)) return;
  // A component is held by what it is added to, whose components then changed.
  if (object->category() == "component") return;
  // Its held entry stays empty: for a made record merged_entry serializes the live object whole.
  add_record(object, false).made = true;
}

void SavedState::note_removed(const std::shared_ptr<Object>& object) {
  // The record stays, marked, until saved() drops it; objects() leaves it out meanwhile.
  if (Record* record = record_of(object)) record->removed = true;
}

void SavedState::note_layer(const std::shared_ptr<Object>& scene) {
  if (Record* record = record_of(scene)) record->layer_edited = true;
}

std::vector<std::string> SavedState::scene_member_files() const {
  std::vector<std::string> files;
  if (!captured_) return files;
  for (const Record& record : records_) {
    // An object that two files give keeps both: neither is the save's to remove.
    if (!record.held.file.empty() && record.held.duplicate_files.empty()) files.push_back(record.held.file);
  }
  return files;
}

bool SavedState::is_saved(const std::shared_ptr<Object>& object) const {
  if (!object) return false;
  auto engine = engine_.lock();
  // Without a usable capture there are no records to ask, so the object counts as saved.
  if (!captured_ || !engine || Engine::existing().lock() != engine) return true;
  const Record* record = record_of(object);
  return record && !record->removed;
}

// Three outcomes: a made record gives its live entry whole, one with nothing to merge gives the
// held entry back untouched, and the rest get the held entry with the edited members copied over
// from a fresh live entry. The live entry names every held component, as the held one does, so
// that find_held can match them.
json::Tokens SavedState::merged_entry(const Record& record, const std::shared_ptr<Object>& live) {
  if (record.made) return live ? named_entry(live) : json::Tokens{};
  // held_edits_ is shared by all records, so one edited component sends every live record through
  // the merge; those without an edit that don't hold it end at the changed test.
  if (!live || (record.edited.empty() && held_edits_.empty())) return record.held.entry;

  json::Document result = document_of(record.held.entry);
  const json::Document now = document_of(named_entry(live));
  if (!result.IsObject() || !now.IsObject()) return record.held.entry;
  auto& memory = result.GetAllocator();
  bool changed = false;

  // The object's own members that the designer changed, as they are now.
  const json::Value* data_now = json::find(now, "data");
  for (const std::string& key : record.edited) {
    // A key missing from the live data is erased from the result, as the live entry leaves it out.
    assign_member(member_made(result, "data", memory), key, data_now ? json::find(*data_now, key) : nullptr, memory);
    changed = true;
  }

  // The members of its held components that the designer changed, found by name.
  for (const auto& [held_key, keys] : held_edits_) {
    auto component = held_key.lock();
    if (!component || keys.empty()) continue;
    Path in_result, in_now;
    const bool was_held = find_held(result, component->name, in_result);
    const bool is_held = find_held(now, component->name, in_now);
    if (!was_held && !is_held) continue;
    changed = true;
    // Null when the live entry no longer lists the component, which makes the loop below erase
    // each edited key.
    const json::Value* entry_now = is_held ? at_path(now, in_now) : nullptr;
    const json::Value* held_now = entry_now ? json::find(*entry_now, "data") : nullptr;
    if (was_held) {
      json::Value* entry = at_path(result, in_result);
      json::Value& held_data = member_made(*entry, "data", memory);
      for (const std::string& key : keys) assign_member(held_data, key, held_now ? json::find(*held_now, key) : nullptr, memory);
      // Back to what it is copied from: the entry goes, with the maps it leaves empty,
      // as a new save would leave them out.
      if (!is_held && held_data.ObjectEmpty()) {
        // From the path data, components, Body it erases Body from components; if that leaves
        // components empty, it erases components from data. It stops at the first map with
        // something left, and data itself stays.
        Path gone = in_result;
        while (!gone.empty() && gone.back() != "data") {
          Path holder(gone.begin(), gone.end() - 1);
          json::Value* container = at_path(result, holder);
          if (!container || !container->IsObject()) break;
          erase_member(*container, gone.back());
          if (!container->ObjectEmpty()) break;
          gone = holder;
        }
      }
      continue;
    }
    // It equalled what it is copied from when the files were read: now its entry holds
    // the changed members alone.
    Path holder(in_now.begin(), in_now.end() - 1);
    json::Value* container = &result;
    // Walks down the live path in the result, making missing maps on the way. An array step ends
    // it, since a position in the live array needn't match one in the result.
    for (const std::string& step : holder) {
      if (step.front() == '#') {
        container = nullptr;
        break;
      }
      container = &member_made(*container, step, memory);
    }
    if (!container || in_now.back().front() == '#') continue;
    json::Value entry(*entry_now, memory);
    json::Value data(rapidjson::kObjectType);
    for (const std::string& key : keys) {
      if (const json::Value* value = held_now ? json::find(*held_now, key) : nullptr) {
        data.AddMember(json::Value(key.c_str(), memory), json::Value(*value, memory), memory);
      }
    }
    assign_member(entry, "data", &data, memory);
    assign_member(*container, in_now.back(), &entry, memory);
  }
  // Handing back the held tokens, not a rebuilt copy, keeps an untouched entry exactly as it was.
  if (!changed) return record.held.entry;
  json::Tokens tokens;
  append_value_tokens(tokens, result);
  return tokens;
}

json::Tokens SavedState::without_drawn_names(const json::Tokens& named) const {
  json::Document entry = document_of(named);
  drop_drawn_names(entry, drawn_names_);
  json::Tokens tokens;
  append_value_tokens(tokens, entry);
  return tokens;
}

void SavedState::note_drawn_names(Engine& engine) {
  if (auto components = registry_named(engine, "component")) {
    components->for_each([this](std::shared_ptr<Object> component) {
      if (component->name_generated) drawn_names_.insert(component->name);
    });
  }
}

// Starts from what the files held. Name, namespace and archetype are taken from a live object
// regardless of edits; parent, active and layer just when the designer changed them or made the
// object.
SavedObject SavedState::saved_object(const Record& record) {
  auto live = record.object.lock();
  SavedObject saved = record.held;
  saved.live = live;
  if (live) {
    saved.name = live->name;
    saved.name_space = live->get_namespace();
    saved.inherit = live->get_archetype();
  }
  const auto edited = [&](const char* key) { return record.made || record.edited.count(key) != 0; };
  if (auto entity = std::dynamic_pointer_cast<Entity>(live)) {
    if (edited("parent")) saved.parent = entity->parent;
    if (edited("active")) saved.active = entity->active;
  }
  if (auto scene = std::dynamic_pointer_cast<Scene>(live); scene && (record.made || record.layer_edited)) {
    saved.layer = scene->layer;
  }
  saved.named_entry = merged_entry(record, live);
  saved.entry = without_drawn_names(saved.named_entry);
  return saved;
}

// Builds the four lists a save works from. Both branches call find_roots after the entity list is
// complete, since it follows parents through the whole list.
SavedObjects SavedState::objects(Engine& engine) {
  SavedObjects objects;
  const auto sorted_by_name = [](std::vector<SavedObject>& list) {
    std::stable_sort(list.begin(), list.end(), [](const SavedObject& a, const SavedObject& b) { return a.name < b.name; });
  };
  if (!captured_for(engine)) {
    // Nothing captured: every object as it is.
    const auto add = [&](std::vector<SavedObject>& list, bool archetype) {
      return [&list, archetype, this](std::shared_ptr<Object> object) {
        if (!object || object->type_name() == "editor") return;
        Record record;
        record.object = object;
        // Marked as made, so that saved_object takes everything from the live object and doesn't
        // look for a held entry.
        record.made = true;
        record.held.category = object->category();
        record.held.type = object->type_name();
        record.held.archetype = archetype;
        record.held.scene = !archetype && is_scene(*object);
        list.push_back(saved_object(record));
      };
    };
    if (auto components = registry_named(engine, "component")) components->for_each_archetype(add(objects.component_archetypes, true));
    if (auto entities = registry_named(engine, "entity")) {
      entities->for_each_archetype(add(objects.entity_archetypes, true));
      entities->for_each(add(objects.entities, false));
    }
    if (auto systems = registry_named(engine, "system")) systems->for_each(add(objects.systems, false));
    find_roots(objects.entities);
    return objects;
  }
  note_drawn_names(engine);
  for (const Record& record : records_) {
    // One the registries dropped without the designer is written as the files hold it;
    // one the designer made and the game dropped was never in the files.
    if (record.removed || (record.made && record.object.expired())) continue;
    const SavedObject& held = record.held;
    if (held.category == "component") {
      objects.component_archetypes.push_back(saved_object(record));
    } else if (held.category == "entity") {
      (held.archetype ? objects.entity_archetypes : objects.entities).push_back(saved_object(record));
    } else if (held.category == "system") {
      objects.systems.push_back(saved_object(record));
    }
  }
  // Sorted by name, so the order doesn't depend on when each record was added.
  sorted_by_name(objects.component_archetypes);
  sorted_by_name(objects.entity_archetypes);
  sorted_by_name(objects.entities);
  find_roots(objects.entities);
  // Systems in load order: the live order, then those gone since.
  if (auto systems = registry_named(engine, "system")) {
    std::vector<std::shared_ptr<Object>> order;
    systems->for_each([&order](std::shared_ptr<Object> system) { order.push_back(std::move(system)); });
    // The system's index in the live order, or the count when gone, which is past every live one.
    // With live A, C and records C, B, A, the places are 1, 2, 0 and the result is A, C, B.
    const auto place = [&order](const SavedObject& saved) {
      auto found = std::find(order.begin(), order.end(), saved.live);
      return saved.live && found != order.end() ? static_cast<std::size_t>(found - order.begin()) : order.size();
    };
    // Systems that are gone share one place, and the stable sort keeps them in record order.
    std::stable_sort(objects.systems.begin(), objects.systems.end(),
                     [&place](const SavedObject& a, const SavedObject& b) { return place(a) < place(b); });
  }
  return objects;
}

// Takes over what a successful save wrote as the new baseline. The list passed in must be the one
// written, since the noted edits are cleared on the strength of it.
void SavedState::saved(const SavedObjects& written) {
  if (!captured_) return;
  std::map<const Object*, const SavedObject*> by_object;
  for (const auto* list : {&written.component_archetypes, &written.entity_archetypes, &written.entities, &written.systems}) {
    for (const SavedObject& saved : *list) {
      if (saved.live) by_object[saved.live.get()] = &saved;
    }
  }
  std::vector<Record> kept;
  for (Record& record : records_) {
    if (record.removed) continue;
    auto live = record.object.lock();
    if (live) {
      auto found = by_object.find(live.get());
      // A live object the save didn't list has no record from here on.
      if (found == by_object.end()) continue;
      // What was written is what the files hold now, under the root it was put there.
      record.held = *found->second;
      // The named form is kept, not the one written, because find_held matches components by name.
      record.held.entry = found->second->named_entry;
      record.held.named_entry.clear();
      // A kept shared pointer would hold the object in memory after the game dropped it.
      record.held.live.reset();
      record.held.file_root = found->second->root;
      record.made = false;
    }
    record.edited.clear();
    record.layer_edited = false;
    kept.push_back(std::move(record));
  }
  records_ = std::move(kept);
  index_.clear();
  // Dropping records moved the later ones forward, so the positions are made anew. An object that
  // is gone gets none, as there is no pointer left to look it up by.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (auto live = records_[i].object.lock()) index_[live] = i;
  }
  held_edits_.clear();
}

}  // namespace Corvale::editor
