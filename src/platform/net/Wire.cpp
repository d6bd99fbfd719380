/*
 * Translates values and property maps between the engine's variant and the protobuf messages, in
 * both directions. The property functions walk the pairs and leave each value to the value
 * functions, so a new kind of value needs a branch in both of those.
 */
#include "platform/net/Wire.h"

namespace tp::net {

tp::engine::Value ValueFromWire(const proto::Value& v) {
    switch (v.kind_case()) {
        case proto::Value::kB:
            return v.b();
        case proto::Value::kI:
            return v.i();
        case proto::Value::kF:
            return v.f();
        case proto::Value::kS:
            return v.s();
        case proto::Value::kPlayer:
            return tp::engine::PlayerRef{v.player()};
        default:
            // A value sent as none and a message with no kind set both end here as monostate.
            return std::monostate{};
    }
}

void ValueToWire(const tp::engine::Value& v, proto::Value& out) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The last branch takes whatever type is left and reads its actorId, so a type without
            // that member fails to compile until it gets a branch.
            if constexpr (std::is_same_v<T, std::monostate>)
                out.set_none(true);
            else if constexpr (std::is_same_v<T, bool>)
                out.set_b(x);
            else if constexpr (std::is_same_v<T, int>)
                out.set_i(x);
            else if constexpr (std::is_same_v<T, float>)
                out.set_f(x);
            else if constexpr (std::is_same_v<T, std::string>)
                out.set_s(x);
            else
                out.set_player(x.actorId);
        },
        v);
}

Properties PropertiesFromWire(const google::protobuf::RepeatedPtrField<proto::Property>& props) {
    Properties out;
    // A repeated key keeps its last value.
    for (auto& p : props) out[p.key()] = ValueFromWire(p.value());
    return out;
}

void PropertiesToWire(const Properties& props,
                      google::protobuf::RepeatedPtrField<proto::Property>& out) {
    // Pairs are appended; entries already in out stay.
    for (auto& [k, v] : props) {
        auto* p = out.Add();
        p->set_key(k);
        ValueToWire(v, *p->mutable_value());
    }
}

}  // namespace tp::net
