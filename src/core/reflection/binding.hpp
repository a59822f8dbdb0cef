#pragma once

#include "core/ecs/object.hpp"
#include "core/reflection/binding_base.hpp"
#include "core/reflection/member_codec.hpp"
#include "core/reflection/schema.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Corvale {

namespace binding_detail {
// Anything but a pointer to a data member is refused below with a plain message, not
// with an error from deep inside the binding.
template <class P>
struct MemberPointer {
  static constexpr bool is_member = false;
  using Class = Object;
  using Member = int;
};
template <class C, class M>
struct MemberPointer<M C::*> {
  static constexpr bool is_member = std::is_member_object_pointer_v<M C::*>;
  using Class = C;
  using Member = M;
};
// One warning for a member whose value (or part of it) was of the wrong kind: it
// names the data file being read, the object and the key.
void warn_kept_value(const std::string& object, const std::string& key, const std::vector<std::string>& problems);
}  // namespace binding_detail

// The binding of one member (`Binding<&C::member>`) or of one field of a record member
// (`Binding<&C::position, &Vector2D::x>`); the member's type picks its MemberCodec.
// Objects of another class are ignored.
template <auto Member, auto Field = nullptr>
class Binding final : public BindingBase {
  static constexpr bool has_field = !std::is_same_v<decltype(Field), std::nullptr_t>;
  using Outer = binding_detail::MemberPointer<decltype(Member)>;
  static_assert(Outer::is_member, "bind<&C::member>: the argument must point to a data member of a class");
  static_assert(std::is_base_of_v<Object, typename Outer::Class>,
                "bind<&C::member>: C must be an Object (a component, entity or system); "
                "bind only members of such classes");
  static_assert(!has_field || binding_detail::MemberPointer<decltype(Field)>::is_member,
                "bind<&C::member, &R::field>: the field must point to a data member of the member's record");
  static_assert(!has_field ||
                    std::is_same_v<typename binding_detail::MemberPointer<decltype(Field)>::Class,
                                   typename Outer::Member>,
                "bind<&C::member, &R::field>: the field must belong to the member's own type R");

  template <bool sub, class Dummy = void>
  struct Pick {
    using Value = typename Outer::Member;
  };
  template <class Dummy>
  struct Pick<true, Dummy> {
    using Value = typename binding_detail::MemberPointer<decltype(Field)>::Member;
  };

 public:
  using Class = typename Outer::Class;
  using Value = typename Pick<has_field>::Value;
  using Codec = MemberCodec<Value>;

  static Value& access(Class& object) {
    if constexpr (has_field) {
      return (object.*Member).*Field;
    } else {
      return object.*Member;
    }
  }

  void read(const std::shared_ptr<Object>& object, const json::Value& value, const std::string& key) const override {
    auto* target = dynamic_cast<Class*>(object.get());
    if (!target) return;
    const json::Value* member = json::find(value, key);
    if (!member) return;
    json::ProblemScope problems;
    Codec::read(access(*target), *member);
    if (problems.any()) binding_detail::warn_kept_value(object->name, key, problems.problems());
  }

  void copy(const std::shared_ptr<Object>& source, const std::shared_ptr<Object>& target) const override {
    auto* from = dynamic_cast<Class*>(source.get());
    auto* to = dynamic_cast<Class*>(target.get());
    if (!from || !to) return;
    Codec::copy(access(*from), access(*to));
  }

  void write_if_differs(json::Tokens& tokens, const std::shared_ptr<Object>& object,
                        const std::shared_ptr<Object>& ancestor) const override {
    auto* written = dynamic_cast<Class*>(object.get());
    if (!written) return;
    auto* reference = dynamic_cast<Class*>(ancestor.get());
    if (!reference) {
      Codec::write(tokens, access(*written));
    } else {
      Codec::write_diff(tokens, access(*written), access(*reference));
    }
  }

  bool tweak(const std::shared_ptr<Object>& object, const std::string& label) const override {
    auto* edited = dynamic_cast<Class*>(object.get());
    if (!edited) return false;
    return Codec::tweak(access(*edited), label);
  }
};

// One schema entry: bind<&C::member>("key") or bind<&C::position, &Vector2D::x>("x").
template <auto Member, auto Field = nullptr>
SchemaEntry bind(std::string key, std::array<uint8_t, 3> flags = {1, 1, 1}) {
  auto binding = std::make_shared<Binding<Member, Field>>();
  binding->flags = flags;
  return {std::move(key), std::move(binding)};
}

}  // namespace Corvale
