// The portrait the service draws for an account without an uploaded picture: a face on a
// coloured ground, its colours and features taken from the account id, so the same id draws
// the same portrait at every size and on every node.
#pragma once

#include <cstdint>

#include "server/social/Png.h"

namespace tp::social {

Rgba DrawPortrait(int64_t id, int width, int height);

}  // namespace tp::social
