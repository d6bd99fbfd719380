/*
 * Gives a seat its packed or normal look through its materials, its animators' state and its
 * label. Both pack calls go through Translucent, which recolours the cloth, then has Fade treat
 * the character's other materials and Pose set the animators. UnPacked runs the same two helpers
 * with the opposite values. SeatTaken must hold before either helper runs, since both use the
 * holder and its second child without a check.
 */
#include "table_view/modeltexture.h"

#include "platform/engine/Animator.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Random.h"
#include "table_view/ViewHelpers.h"

namespace tp {

using engine::Color;
using engine::GameObject;

void modeltexture::BindOperations(engine::OpTable<modeltexture>& ops) {
    ops.Bind("ChangeModelTexture", &modeltexture::ChangeModelTexture);
    ops.Bind("PackTexture", &modeltexture::PackTexture);
    ops.Bind("U_PackTexture", &modeltexture::U_PackTexture);
    ops.Bind("UnPacked", &modeltexture::UnPacked);
}

void modeltexture::Start() {
    U_PackTexture();
}

// An out-of-range seat, a null holder or a missing second child all answer false, so a caller that
// got true may index the seat arrays and use the character.
bool modeltexture::SeatTaken(int seat) const {
    if (seat < 0 || seat >= static_cast<int>(kSeats)) return false;
    GameObject* holder = Charcter_Other[static_cast<size_t>(seat)];
    GameObject* character = holder != nullptr ? holder->child(1) : nullptr;
    return character != nullptr && character->activeSelf();
}

void modeltexture::ChangeModelTexture(int model) {
    // Drawn before the seat check, so a call for an empty seat still uses up one number of the
    // random sequence.
    const int cloth = engine::Random::Range(0, static_cast<int>(kSeats));
    if (!SeatTaken(model)) return;
    if (auto& m = clothMaterial[static_cast<size_t>(model)])
        m->texture = Cloths[static_cast<size_t>(cloth)];
}

void modeltexture::Translucent(int seat, Color colour) {
    if (!SeatTaken(seat)) return;
    if (auto& m = clothMaterial[static_cast<size_t>(seat)]) {
        m->SetFloat("_Mode", 3);
        m->color = colour;
    }
    Fade(seat, colour.a);
    Pose(seat, true);
}

// The rest of the character (skin, hair, shoes) fades with its cloth, keeping its colours:
// a packed player is a ghost, not a headless pair of arms.
void modeltexture::Fade(int seat, float alpha) {
    const auto& cloth = clothMaterial[static_cast<size_t>(seat)];
    GameObject* character = Charcter_Other[static_cast<size_t>(seat)]->child(1);
    for (auto* r : character->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // The cloth is left out because Translucent and UnPacked set its mode and colour
        // themselves before calling here.
        if (r->material == nullptr || r->material == cloth) continue;
        // The pack's alpha of 0.1 gives mode 3; UnPacked's 1.0 gives mode 0.
        r->material->SetFloat("_Mode", alpha < 1.0f ? 3.0f : 0.0f);
        r->material->color.a = alpha;
    }
}

void modeltexture::PackTexture(int pack_posi) {
    if (pack_posi < 0 || pack_posi >= static_cast<int>(kSeats)) return;
    Translucent(pack_posi, {1, 1, 1, 0.1f});
    // The label shows even at an empty seat: the pack is told either way.
    view::SetActive(PackObj3d_text[static_cast<size_t>(pack_posi)], true);
}

void modeltexture::U_PackTexture() {
    // Darker than PackTexture's white at the same alpha, and without a label.
    Translucent(kUserSeat, {0.1f, 0.1f, 0.1f, 0.1f});
}

void modeltexture::UnPacked() {
    for (int seat = 0; seat < static_cast<int>(kSeats); ++seat) {
        const auto i = static_cast<size_t>(seat);
        if (SeatTaken(seat) && clothMaterial[i] != nullptr) {
            clothMaterial[i]->SetFloat("_Mode", 0);
            clothMaterial[i]->color = {1, 1, 1, 1};
            Fade(seat, 1.0f);
            Pose(seat, false);
        }
        // Outside the check because PackTexture shows the label at an empty seat too.
        view::SetActive(PackObj3d_text[i], false);
    }
}

void modeltexture::Pose(int seat, bool packed) {
    GameObject* character = Charcter_Other[static_cast<size_t>(seat)]->child(1);
    const auto state = packed ? engine::CharacterState::Pack : engine::CharacterState::Seated;
    for (auto* anim : character->GetComponentsInChildren<engine::Animator>(true))
        anim->SetInteger(engine::kCharacterStateParameter, static_cast<int>(state));
}

}  // namespace tp
