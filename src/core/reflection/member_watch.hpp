#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvale {

class Object;

// Tells which saved members of an object, and of the components it holds, changed
// while the watch lived: the editor wraps each of its edits in one, so that a save can
// tell what the designer changed from what the running game changed. A member that
// holds components counts as changed when it holds other components, not when those
// change; they are watched on their own.
class MemberWatch {
 public:
  explicit MemberWatch(const std::shared_ptr<Object>& object);
  // Reports each changed member to member_edit_observer.
  ~MemberWatch();
  MemberWatch(const MemberWatch&) = delete;
  MemberWatch& operator=(const MemberWatch&) = delete;

 private:
  struct Watched {
    std::weak_ptr<Object> object;
    // Each saved member's key with its value's text.
    std::vector<std::pair<std::string, std::string>> values;
  };
  void watch(const std::shared_ptr<Object>& object, int depth);

  std::vector<Watched> watched_;
};

// Called with the object and the key of each member a watch found changed; empty
// while there is no editor to listen.
std::function<void(const std::shared_ptr<Object>&, const std::string&)>& member_edit_observer();

}  // namespace Corvale
