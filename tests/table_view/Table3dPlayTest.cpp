// The 3D table end to end: game clients with the real menu scene, each with the 3D view
// chosen and a male or a female character, at one table on a real relay. Each sees the
// others' characters as they chose them, whether he learnt it from the seat numbering (he
// came later) or from the newcomer's own announcement; and a tap on a character opens that
// player's card, but not while either of the table's loading covers shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OnlineGame.h"
#include "online/ListText.h"
#include "online/PlayerData.h"
#include "online/TableLists.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "profile/ProfileKeys.h"
#include "support/RoundHarness.h"
#include "table_view/UserAnim.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using engine::PlayerRef;

class Table3dPlay : public rounds::RoundTest {
protected:
    void TearDown() override {
        games_.clear();
        RoundTest::TearDown();
    }
    Game& NewGame(bool female) {
        GameOptions options;
        options.prefs = {{keys::kView3D, 1}, {keys::kFChar, female ? 1 : 0}};
        games_.push_back(
            std::make_unique<Game>(ports_.relay, ports_.web, clock_, ++seeds_, options));
        return *games_.back();
    }
    // The screen seat whose character shows the named player, or -1. Game thread only.
    static int CharacterOf(const std::string& nick) {
        AnimScript* v = Game::View();
        for (int s = 0; v != nullptr && s < 4; ++s) {
            const auto i = static_cast<size_t>(s);
            if (v->Player3d[i]->activeInHierarchy() && v->OtherName[i]->text == nick) return s;
        }
        return -1;
    }
    // Whether that player's seat shows the female character (and not the male one).
    static bool FemaleAt(const std::string& nick) {
        const int s = CharacterOf(nick);
        if (s < 0) return false;
        AnimScript* v = Game::View();
        return v->Female3dObj[static_cast<size_t>(s)]->activeSelf() &&
               !v->Male3dObj[static_cast<size_t>(s)]->activeSelf();
    }
    static bool MaleAt(const std::string& nick) {
        const int s = CharacterOf(nick);
        if (s < 0) return false;
        AnimScript* v = Game::View();
        return v->Male3dObj[static_cast<size_t>(s)]->activeSelf() &&
               !v->Female3dObj[static_cast<size_t>(s)]->activeSelf();
    }

    static PlayerData& Hub() {
        return *GameObject::FindWithTag("turn")->GetComponent<PlayerData>();
    }
    // What a seated player tells the local one, just come (again), about where each sits.
    static void PositionFrom(int sender, int senderSlot, int localSlot, bool female) {
        SeatPosition pos;
        pos.newcomerSlot = localSlot;
        pos.newcomerActor = Game::Actor();
        pos.senderActor = sender;
        pos.senderSlot = senderSlot;
        pos.female = female;
        Hub().ReceivePosition(SenterlizeList(SeatPositionList(pos)));
    }
    static void PictureOf(int actor) { Hub().ReceiveWebcamPNG("Not_fb_login", PlayerRef{actor}); }

    std::vector<std::unique_ptr<Game>> games_;
    uint64_t seeds_ = 0;
};

TEST_F(Table3dPlay, EachSeesTheOthersCharactersAsTheyChoseThem) {
    Game& a = NewGame(/*female=*/true);
    ASSERT_TRUE(a.EnterTable()) << "A found no table";
    EXPECT_TRUE(a.Run([] {
        UserAnim* user = Game::View()->userAnim;
        return omni::View3D == 1 && user->user3d_F->activeInHierarchy() &&
               !user->user3d_M->activeSelf();
    })) << "A does not sit as his female character";
    Game& b = NewGame(/*female=*/false);
    ASSERT_TRUE(b.EnterTable()) << "B found no table";
    const std::string nickA = a.Run([] { return Game::Nick(); });
    const std::string nickB = b.Run([] { return Game::Nick(); });

    // B came later: A's choice reached him with the seat numbering.
    EXPECT_TRUE(b.WaitFor([&] { return FemaleAt(nickA); }))
        << "B shows A as " << b.Run([&] { return MaleAt(nickA) ? "male" : "nobody"; });
    EXPECT_TRUE(a.WaitFor([&] { return MaleAt(nickB); }));

    // C, female, comes last: her own announcement tells the two already seated.
    Game& c = NewGame(/*female=*/true);
    ASSERT_TRUE(c.EnterTable()) << "C found no table";
    const std::string nickC = c.Run([] { return Game::Nick(); });
    EXPECT_TRUE(a.WaitFor([&] { return FemaleAt(nickC); })) << "A never showed C as female";
    EXPECT_TRUE(b.WaitFor([&] { return FemaleAt(nickC); })) << "B never showed C as female";
    EXPECT_TRUE(c.WaitFor([&] { return FemaleAt(nickA) && MaleAt(nickB); }));
}

TEST_F(Table3dPlay, ATapOnACharacterOpensThatPlayersCard) {
    Game& a = NewGame(false);
    ASSERT_TRUE(a.EnterTable());
    Game& b = NewGame(false);
    ASSERT_TRUE(b.EnterTable());
    const std::string nickB = b.Run([] { return Game::Nick(); });
    ASSERT_TRUE(a.WaitFor([&] { return CharacterOf(nickB) >= 0; }));
    // Where B's character is on A's screen now (the camera may be on its way to a seat),
    // and whether a ray there really meets him.
    auto aim = [&](engine::Vec3* at) {
        const int s = CharacterOf(nickB);
        GameObject* character = Game::View()->Male3dObj[static_cast<size_t>(s)];
        auto* box = character->GetComponent<engine::BoxCollider>();
        *at = engine::Camera::main()->WorldToScreenPoint(
            character->transform.TransformPoint(box->center));
        engine::RaycastHit hit;
        return engine::Physics::Raycast(*engine::Camera::main(), at->x, at->y, hit) &&
               hit.gameObject == character;
    };
    // Under either of the table's loading covers (a table being found or switched, the
    // connection being left) taps that meet him open nothing: the card opens in the frame of
    // the tap, so each frame after one tells.
    for (const char* cover : {"TableLodingObj", "GameLodingObj"}) {
        SCOPED_TRACE(cover);
        a.Run([cover] { Game::Obj(cover)->SetActive(true); });
        int taps = 0;
        bool opened = false;
        EXPECT_TRUE(a.WaitFor([&] {
            opened = opened || Game::Shown("PInfoPopUp");
            engine::Vec3 at;
            if (aim(&at)) {
                engine::Input::QueuePointerDown(at.x, at.y);
                ++taps;
            }
            return taps > 10;
        })) << "no tap met B's character";
        int after = 0;
        a.WaitFor([&] {
            opened = opened || Game::Shown("PInfoPopUp");
            return ++after > 3;
        });
        EXPECT_FALSE(opened) << "a tap under the cover opened a card";
        a.Run([cover] { Game::Obj(cover)->SetActive(false); });
    }

    // Uncovered, tap him until the card opens.
    EXPECT_TRUE(a.WaitFor([&] {
        if (Game::Shown("PInfoPopUp")) return Game::TextOf("PInfoName") == nickB;
        engine::Vec3 at;
        aim(&at);
        engine::Input::QueuePointerDown(at.x, at.y);
        return false;
    })) << "no card for B: '"
        << a.Run([] { return Game::TextOf("PInfoName"); }) << "'";
}

// The seat numbering's messages reach a client in whatever order the players' connections
// give: each step below runs on the client's own thread in one go, so nothing else slips in,
// and each seat must end up with its own player's character.
TEST_F(Table3dPlay, EachSeatKeepsItsPlayersCharacterInWhateverOrderTheNewsComes) {
    Game& a = NewGame(/*female=*/true);
    ASSERT_TRUE(a.EnterTable());
    Game& b = NewGame(/*female=*/false);
    ASSERT_TRUE(b.EnterTable());
    Game& c = NewGame(/*female=*/true);
    ASSERT_TRUE(c.EnterTable());
    const std::string nickA = a.Run([] { return Game::Nick(); });
    const std::string nickB = b.Run([] { return Game::Nick(); });
    const std::string nickC = c.Run([] { return Game::Nick(); });
    const int idA = a.Run([] { return Game::Actor(); });
    const int idB = b.Run([] { return Game::Actor(); });
    const int idC = c.Run([] { return Game::Actor(); });
    ASSERT_TRUE(c.WaitFor([&] { return CharacterOf(nickA) >= 0 && CharacterOf(nickB) >= 0; }));
    ASSERT_TRUE(a.WaitFor([&] { return CharacterOf(nickB) >= 0 && CharacterOf(nickC) >= 0; }));

    // C numbered again (as when she sits down after watching): A ("50") and B ("49") tell
    // her where they sit, and their pictures draw their seats. Each sends his picture after
    // his position; between players any order goes.
    enum Step { PosA, PosB, PicA, PicB };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } orders[] = {
        {"both positions before the pictures", {PosA, PosB, PicB, PicA}},
        {"the male one's picture first", {PosB, PosA, PicB, PicA}},
        {"each position with its picture", {PosB, PicB, PosA, PicA}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        const std::string shown = c.Run([&] {
            PlayerData& hub = Hub();
            const int slotA = hub.GetVirtualPosi(idA);
            const int slotB = hub.GetVirtualPosi(idB);
            const int slotC = hub.myVirtualPosi;
            hub.ResetAnim();
            for (Step step : order.steps) {
                if (step == PosA) PositionFrom(idA, slotA, slotC, true);
                if (step == PosB) PositionFrom(idB, slotB, slotC, false);
                if (step == PicA) PictureOf(idA);
                if (step == PicB) PictureOf(idB);
            }
            return std::string(FemaleAt(nickA) ? "A female"
                               : MaleAt(nickA) ? "A male"
                                               : "A absent") +
                   (MaleAt(nickB)     ? ", B male"
                    : FemaleAt(nickB) ? ", B female"
                                      : ", B absent");
        });
        EXPECT_EQ(shown, "A female, B male");
    }

    // At A, C's announcement comes while A has no slot for her (numbered again, B's position
    // heard, C's not yet), then C is given a slot and her picture draws the seat; then every
    // seat is drawn again from the numbering.
    const std::string shown = a.Run([&] {
        PlayerData& hub = Hub();
        const int slotB = hub.GetVirtualPosi(idB);
        const int slotA = hub.myVirtualPosi;
        hub.ResetAnim();
        hub.FemaleCharCall(PlayerRef{idC}, 0);
        PositionFrom(idB, slotB, slotA, false);
        PictureOf(idB);
        hub.SendImageOther(PlayerRef{idC});
        PictureOf(idC);
        std::string seen = FemaleAt(nickC) ? "C female" : MaleAt(nickC) ? "C male" : "C absent";
        Game::View()->ClearSeats();
        PictureOf(idC);
        PictureOf(idB);
        seen += FemaleAt(nickC) ? ", then female" : MaleAt(nickC) ? ", then male" : ", then absent";
        return seen + (MaleAt(nickB) ? ", B male" : ", B not male");
    });
    EXPECT_EQ(shown, "C female, then female, B male");
}

}  // namespace
}  // namespace tp::testing
