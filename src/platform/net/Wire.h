// Conversions between the engine's values and the wire's.
#pragma once

#include "platform/engine/Value.h"
#include "platform/net/Client.h"
#include "relay.pb.h"

namespace tp::net {

tp::engine::Value ValueFromWire(const proto::Value& v);
void ValueToWire(const tp::engine::Value& v, proto::Value& out);
Properties PropertiesFromWire(const google::protobuf::RepeatedPtrField<proto::Property>& props);
void PropertiesToWire(const Properties& props,
                      google::protobuf::RepeatedPtrField<proto::Property>& out);

}  // namespace tp::net
