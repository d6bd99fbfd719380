/*
 * Maps the float "_Mode" onto two render modes, so 2.9 is stored as opaque and reads back as 0.
 */
#include "platform/engine/Material.h"

namespace tp::engine {

void Material::SetFloat(std::string_view name, float value) {
    if (name == "_Mode") mode = value >= 3.0f ? RenderMode::Transparent : RenderMode::Opaque;
}

float Material::GetFloat(std::string_view name) const {
    if (name == "_Mode") return static_cast<float>(static_cast<int>(mode));
    return 0.0f;
}

}  // namespace tp::engine
