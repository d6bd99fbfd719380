// The picture a share of the game shows, drawn by the service: three playing cards fanned on
// green felt, the same at every size.
// Thread rule: any thread.
#pragma once

#include "server/social/Png.h"

namespace tp::social {

Rgba DrawSharePicture(int width, int height);

}  // namespace tp::social
