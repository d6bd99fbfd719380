// The 3D table's characters' clothes and pack look (on the table view object): each of the
// five seats (0 to 3 the other seats, 4 the user) holds its character as its second child,
// active only while a player sits there, dressed in one cloth material that a pack turns
// translucent until the packs are cleared.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"

namespace tp {

class modeltexture : public engine::Component {
public:
    static constexpr size_t kSeats = 5;
    static constexpr int kUserSeat = 4;

    std::array<engine::GameObject*, kSeats> Charcter_Other{};
    std::array<std::string, kSeats> Cloths{};  // cloth pictures (art ids)
    std::array<std::shared_ptr<engine::Material>, kSeats> clothMaterial{};
    std::array<engine::GameObject*, kSeats> PackObj3d_text{};

    TP_OPERATIONS(modeltexture)

public:
    void Start() override;

    void ChangeModelTexture(int model);
    void PackTexture(int pack_posi);
    void U_PackTexture();
    void UnPacked();

    // The seat's character is there (its second child active).
    bool SeatTaken(int seat) const;

private:
    void Translucent(int seat, engine::Color colour);
    void Fade(int seat, float alpha);
    // The characters' pose follows: slumped while packed, seated otherwise.
    void Pose(int seat, bool packed);
};

}  // namespace tp
