// Operations by name. A component binds its public operations once, in one static block:
//
//   class Loading : public Component {
//       TP_OPERATIONS(Loading)
//   public:
//       void OffSplash();
//   };
//   void Loading::BindOperations(OpTable<Loading>& ops) { ops.Bind("OffSplash",
//   &Loading::OffSplash); }
//
// The same table serves SendMessage (at most one argument) and remote calls (any number).
// Arguments are converted from Value: int <- int; float <- float or int; bool <- bool;
// std::string <- string; PlayerRef <- player or none; Value <- anything. A call whose argument
// count or types do not fit is refused (Invoke answers false) and nothing runs.
// An operation that returns Sequence is started as a timed sequence of the component.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Value.h"

namespace tp::engine {

class Component;
class Sequence;

namespace detail {
template <class T>
bool ConvertArg(const Value& v, T& out);

template <>
inline bool ConvertArg<int>(const Value& v, int& out) {
    if (auto p = std::get_if<int>(&v)) {
        out = *p;
        return true;
    }
    return false;
}
template <>
inline bool ConvertArg<float>(const Value& v, float& out) {
    if (auto p = std::get_if<float>(&v)) {
        out = *p;
        return true;
    }
    if (auto p = std::get_if<int>(&v)) {
        out = static_cast<float>(*p);
        return true;
    }
    return false;
}
template <>
inline bool ConvertArg<bool>(const Value& v, bool& out) {
    if (auto p = std::get_if<bool>(&v)) {
        out = *p;
        return true;
    }
    return false;
}
template <>
inline bool ConvertArg<std::string>(const Value& v, std::string& out) {
    if (auto p = std::get_if<std::string>(&v)) {
        out = *p;
        return true;
    }
    return false;
}
template <>
inline bool ConvertArg<PlayerRef>(const Value& v, PlayerRef& out) {
    if (auto p = std::get_if<PlayerRef>(&v)) {
        out = *p;
        return true;
    }
    if (std::holds_alternative<std::monostate>(v)) {
        out = PlayerRef{};
        return true;
    }
    return false;
}
template <>
inline bool ConvertArg<Value>(const Value& v, Value& out) {
    out = v;
    return true;
}

// Starts a returned Sequence on the component; defined in Component.cpp.
void StartReturnedSequence(Component& c, Sequence&& s);
}  // namespace detail

class OpTableBase {
public:
    virtual ~OpTableBase() = default;
    virtual bool Has(std::string_view name) const = 0;
    // Runs the operation on c; false when it is not bound or the arguments do not fit.
    virtual bool Invoke(Component& c, std::string_view name, std::span<const Value> args) const = 0;
    virtual std::vector<std::string> Names() const = 0;
};

template <class C>
class OpTable : public OpTableBase {
public:
    // B is C or a base of C, so inherited operations bind too.
    template <class B, class R, class... A>
    requires std::is_base_of_v<B, C> OpTable& Bind(std::string name, R (B::*fn)(A...)) {
        ops_[std::move(name)] = [fn](C& self, std::span<const Value> args) -> bool {
            if (args.size() != sizeof...(A)) return false;
            return CallWith<R, std::remove_cvref_t<A>...>(self, fn, args,
                                                          std::index_sequence_for<A...>{});
        };
        return *this;
    }

    bool Has(std::string_view name) const override {
        return ops_.find(std::string(name)) != ops_.end();
    }

    bool Invoke(Component& c, std::string_view name, std::span<const Value> args) const override {
        auto it = ops_.find(std::string(name));
        if (it == ops_.end()) return false;
        return it->second(static_cast<C&>(c), args);
    }

    std::vector<std::string> Names() const override {
        std::vector<std::string> n;
        for (auto& [k, v] : ops_) n.push_back(k);
        return n;
    }

private:
    template <class R, class... D, class F, size_t... I>
    static bool CallWith(C& self, F fn, [[maybe_unused]] std::span<const Value> args,
                         std::index_sequence<I...>) {
        std::tuple<D...> converted;
        bool ok = (detail::ConvertArg<D>(args[I], std::get<I>(converted)) && ... && true);
        if (!ok) return false;
        if constexpr (std::is_same_v<R, Sequence>) {
            detail::StartReturnedSequence(self, (self.*fn)(std::get<I>(converted)...));
        } else {
            (self.*fn)(std::get<I>(converted)...);
        }
        return true;
    }

    std::unordered_map<std::string, std::function<bool(C&, std::span<const Value>)>> ops_;
};

}  // namespace tp::engine

// Declares the component's binding block and hooks it into Component::Operations().
#define TP_OPERATIONS(Class)                                       \
public:                                                            \
    const ::tp::engine::OpTableBase* Operations() const override { \
        static const ::tp::engine::OpTable<Class> table = [] {     \
            ::tp::engine::OpTable<Class> t;                        \
            Class::BindOperations(t);                              \
            return t;                                              \
        }();                                                       \
        return &table;                                             \
    }                                                              \
    static void BindOperations(::tp::engine::OpTable<Class>& ops); \
                                                                   \
private:
