/*
 * Looks up a value's type name by variant index, so names follow the alternatives' order.
 */
#include "platform/engine/Value.h"

namespace tp::engine {

const char* ValueTypeName(const Value& v) {
    static const char* names[] = {"none", "bool", "int", "float", "string", "player"};
    return names[v.index()];
}

}  // namespace tp::engine
