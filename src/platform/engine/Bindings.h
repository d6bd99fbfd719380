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
// The same table serves SendMessage (at most one argument) and local calls by name (any
// number). Arguments are converted from Value: int <- int; float <- float or int; bool <- bool;
// std::string <- string; PlayerRef <- player or none; Value <- anything. A call whose argument
// count or types do not fit is refused (Invoke answers false) and nothing runs.
// An operation that returns Sequence is started as a timed sequence of the component.
//
// Remote calls reach only the operations a binding marks remote, with the senders it accepts:
//
//   ops.Bind("Check_turn", &ControleTurn::Check_turn).Remote(From::Master);
//   ops.Bind("player_Pack", &ControleTurn::player_Pack).Remote(From::Named(0));
//   ops.Bind("chaal_done", &ControleTurn::chaal_done).Remote(From::Anyone).Check(StakeAt(0));
//
// From::Master is the room's master client when the call arrived, From::Owner the owner of the
// networked object the call is addressed to, From::Named(i) the player that argument i names
// (a call that speaks for its sender), From::Anyone any player of the room; `|` joins them.
// Each Check runs on the arguments once the sender fits; one that answers false drops the
// call. Everything else a peer sends is dropped where it lands (InvokeRemote). SendMessage and
// Invoke ignore the marks: locally every bound operation stays callable.
#pragma once

#include <cstdint>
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

// The senders a remote operation accepts (see the header comment).
struct RemoteSenders {
    enum Kind : uint8_t { kAnyone = 1, kMaster = 2, kOwner = 4, kNamed = 8 };
    uint8_t kinds = 0;
    int namedArg = -1;  // with kNamed: the argument that names the sender
    constexpr RemoteSenders operator|(RemoteSenders o) const {
        return {static_cast<uint8_t>(kinds | o.kinds), o.namedArg >= 0 ? o.namedArg : namedArg};
    }
};

namespace From {
inline constexpr RemoteSenders Anyone{RemoteSenders::kAnyone};
inline constexpr RemoteSenders Master{RemoteSenders::kMaster};
inline constexpr RemoteSenders Owner{RemoteSenders::kOwner};
constexpr RemoteSenders Named(int arg) {
    return {RemoteSenders::kNamed, arg};
}
}  // namespace From

// Who sent the remote call being delivered, as the network step knows it.
struct RemoteSender {
    int actorId = 0;        // stamped by the server; 0 is nobody
    bool isMaster = false;  // the room's master client when the call arrived
    bool isOwner = false;   // owns the networked object the call is addressed to
};

// A check of a remote call's arguments; false drops the call.
using RemoteCheck = std::function<bool(std::span<const Value> args)>;

// What became of a remote call on one receiver (or on an object: the best of its receivers).
enum class RemoteVerdict : uint8_t {
    NoReceiver,   // nothing binds the name
    NotRemote,    // bound, but not marked remote
    WrongSender,  // marked remote, but not from this sender
    BadValues,    // a check refused the arguments, or their count or types do not fit
    Failed,       // ran and threw
    Delivered,
};
const char* RemoteVerdictName(RemoteVerdict v);

// True when the sender is one of those accepted (a named sender: argument namedArg is a player
// reference to the sender).
bool SenderFits(const RemoteSenders& accepted, const RemoteSender& sender,
                std::span<const Value> args);

class OpTableBase {
public:
    virtual ~OpTableBase() = default;
    virtual bool Has(std::string_view name) const = 0;
    // Runs the operation on c; false when it is not bound or the arguments do not fit.
    virtual bool Invoke(Component& c, std::string_view name, std::span<const Value> args) const = 0;
    // Runs the operation for a remote sender when its binding lets that sender in and every
    // check passes; NotRemote / WrongSender / BadValues otherwise, and nothing runs.
    virtual RemoteVerdict InvokeRemote(Component& c, std::string_view name,
                                       std::span<const Value> args,
                                       const RemoteSender& sender) const = 0;
    // The senders a remote operation accepts; nullptr for a local one or an unknown name.
    virtual const RemoteSenders* RemoteRule(std::string_view name) const = 0;
    virtual std::vector<std::string> Names() const = 0;
};

template <class C>
class OpTable : public OpTableBase {
    struct Entry {
        std::function<bool(C&, std::span<const Value>)> call;
        bool remote = false;
        RemoteSenders senders;
        std::vector<RemoteCheck> checks;
    };

public:
    // The binding just made: marks it remote and adds checks; Bind goes on with the table.
    class Binding {
    public:
        Binding(OpTable& table, Entry& entry) : table_(table), entry_(entry) {}
        Binding& Remote(RemoteSenders senders) {
            entry_.remote = true;
            entry_.senders = senders;
            return *this;
        }
        Binding& Check(RemoteCheck check) {
            entry_.checks.push_back(std::move(check));
            return *this;
        }
        template <class B, class R, class... A>
        requires std::is_base_of_v<B, C> Binding Bind(std::string name, R (B::*fn)(A...)) {
            return table_.Bind(std::move(name), fn);
        }

    private:
        OpTable& table_;
        Entry& entry_;
    };

    // B is C or a base of C, so inherited operations bind too.
    template <class B, class R, class... A>
    requires std::is_base_of_v<B, C> Binding Bind(std::string name, R (B::*fn)(A...)) {
        Entry& e = ops_[std::move(name)];
        e = Entry{};
        e.call = [fn](C& self, std::span<const Value> args) -> bool {
            if (args.size() != sizeof...(A)) return false;
            return CallWith<R, std::remove_cvref_t<A>...>(self, fn, args,
                                                          std::index_sequence_for<A...>{});
        };
        return Binding(*this, e);
    }

    bool Has(std::string_view name) const override { return Find(name) != nullptr; }

    bool Invoke(Component& c, std::string_view name, std::span<const Value> args) const override {
        const Entry* e = Find(name);
        return e && e->call(static_cast<C&>(c), args);
    }

    RemoteVerdict InvokeRemote(Component& c, std::string_view name, std::span<const Value> args,
                               const RemoteSender& sender) const override {
        const Entry* e = Find(name);
        if (!e) return RemoteVerdict::NoReceiver;
        if (!e->remote) return RemoteVerdict::NotRemote;
        if (!SenderFits(e->senders, sender, args)) return RemoteVerdict::WrongSender;
        for (const auto& check : e->checks)
            if (!check(args)) return RemoteVerdict::BadValues;
        return e->call(static_cast<C&>(c), args) ? RemoteVerdict::Delivered
                                                 : RemoteVerdict::BadValues;
    }

    const RemoteSenders* RemoteRule(std::string_view name) const override {
        const Entry* e = Find(name);
        return e && e->remote ? &e->senders : nullptr;
    }

    std::vector<std::string> Names() const override {
        std::vector<std::string> n;
        for (auto& [k, v] : ops_) n.push_back(k);
        return n;
    }

private:
    const Entry* Find(std::string_view name) const {
        auto it = ops_.find(std::string(name));
        return it == ops_.end() ? nullptr : &it->second;
    }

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

    std::unordered_map<std::string, Entry> ops_;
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
