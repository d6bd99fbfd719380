// The 3D table's words at 1280x720 through a round: the seats' name labels over the
// characters, the turn player's panel, the lists of packed players and shown hands, each in
// its box with a margin, as the camera goes from seat to seat; and nothing shown over the
// table on anything else at any of the camera's places. TP_3D_SHOTS=PREFIX writes a picture of
// each moment (PREFIX-deal.png, -turn.png, -pack.png, -showdown.png, -placeN.png with the
// camera at place N, -bubblesN.png with the chat and the dealer's bubbles up there).
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TableViewFixture.h"
#include "online/ListText.h"
#include "online/OtherPlayerInfo.h"
#include "online/PlayerData.h"
#include "online/TableLists.h"
#include "platform/engine/Camera.h"
#include "platform/sdl/Window.h"
#include "support/LabelLayout.h"
#include "table_view/MoveSmooth.h"
#include "table_view/modeltexture.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using engine::PlayerRef;

class Table3dLayout : public TableView {
protected:
    void SetUp() override {
        TableView::SetUp();
        if (const char* p = std::getenv("TP_3D_SHOTS")) {
            prefix_ = p;
            sdl::WindowOptions o;
            o.offscreen = true;
            o.softwareRenderer = true;
            o.audio = false;
            std::string error;
            window_ = sdl::Window::Open(host_.engine(), o, error);
            ASSERT_TRUE(window_) << error;
        }
        GameObject* hub = engine::SceneManager::GetActiveScene().CreateObject("Hub");
        hub->SetTag("turn");
        hub->AddComponent<PlayerData>();
        info_ = &hub->AddComponent<OtherPlayerInfo>();
        omni::View3D = 1;
        omni::playAsGuest = true;
        engine::PlayerPrefs::SetFloat("GuestChips", 98500.0f);
        ShowTable();
        user_->OnUser();
        user_->Myname3d->text = "Guest1997158";
        user_->ChipsText(98500.0f);
        for (int v = 1; v <= 4; ++v) {
            view_->OtherImages("", PlayerRef{10 + v}, v, 0);
            view_->OtherName[Seat(v)]->text = kNames[v - 1];
            PlayerRecord r;
            r.balance = v == 2 ? 12345678.0f : 99250.0f - 750.0f * static_cast<float>(v);
            info_->ChkInfOther(PlayerRef{10 + v}, SenterlizeList(PlayerRecordList(r)));
        }
    }
    static size_t Seat(int v) { return static_cast<size_t>(AnimScript::setVirtual(0, v)); }
    void Picture(const std::string& what) {
        if (!window_) return;
        host_.Step(1.0 / 30);
        std::string error;
        EXPECT_TRUE(window_->SaveScreenshot(prefix_ + "-" + what + ".png", error)) << error;
    }

    static constexpr const char* kNames[4] = {"Rahul_Verma", "Priya", "Vikram1234567890", "Anjali"};
    OtherPlayerInfo* info_ = nullptr;
    std::string prefix_;
    std::unique_ptr<sdl::Window> window_;
};

TEST_F(Table3dLayout, EveryWordStaysInItsBoxThroughARound) {
    testsupport::GameFonts f;
    ASSERT_TRUE(f.ok());
    // The deal: cards fly from the shoe to every seat.
    view_->PerformCardAnim(SenterlizeList(IntList{0, 1, 2, 3, 4}));
    host_.RunFor(3.65, 1.0 / 30);  // the second pass in flight
    view_->Table3dChipTxt->text = "2500";
    view_->TableInfoShow("Shuffling Cards", 5.0f);
    host_.Step(1.0 / 30);
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the deal");
    Picture("deal");
    host_.RunFor(3.0, 1.0 / 30);

    // A turn at a seat across the table: the camera behind him, his panel up.
    view_->OtherSee(3, PlayerRef{13});
    view_->VirtualTurnposi(2);
    host_.RunFor(5.0, 1.0 / 30);
    ASSERT_EQ(view_->camObj->GetComponent<MoveSmooth>()->current_posi, static_cast<int>(Seat(2)));
    EXPECT_LABELS_LAID_OUT(f.fonts(), "a turn");
    Picture("turn");

    // Two packs: their characters fade, the list names them.
    view_->packVPosi(1);
    view_->packVPosi(4);
    view_->VirtualTurnposi(3);
    host_.RunFor(5.0, 1.0 / 30);
    ASSERT_TRUE(Shown("packed3d"));
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the packs");
    // Every other player's plate shows but the turn player's, whom the camera stands behind
    // (crowded in a row, one goes up over the others rather than away).
    int plates = 0;
    for (int s = 0; s < 4; ++s) plates += Shown("Label3d_" + std::to_string(s));
    EXPECT_EQ(plates, 3);
    EXPECT_TRUE(Shown("PackObj3d_text" + std::to_string(Seat(1))));
    EXPECT_TRUE(Shown("PackObj3d_text" + std::to_string(Seat(4))));
    Picture("pack");

    // The show: both hands face up on the felt and in the list, the winner's glow.
    view_->SetCardNum(2, 12, 11, 10, 0, 0, 0);
    view_->SetCardNum(3, 3, 3, 7, 1, 2, 3);
    view_->OnCards(2, false);
    view_->OnCards(3, false);
    view_->Won_particle(2);
    host_.RunFor(5.0, 1.0 / 30);
    ASSERT_TRUE(Shown("Card3DPar"));
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the show");
    Picture("showdown");
}

// What shows over the 3D table, by name: the fixed panels and buttons, and each seat's tags
// (name plate, pack sign) that follow the characters as the camera moves.
std::vector<std::pair<std::string, testsupport::Box>> ShownBoxes() {
    std::vector<std::string> names = {
        "MenuBtn",        "TipBtn",      "ChatBtn",      "InviteBtnTable", "User3dImg",
        "BackImgObj",     "TickObjBack", "OinfoObj",     "packed3d",       "Card3DPar",
        "TableInfoObj3d", "Chat3d",      "TipMsgObj_3d", "BootAmt3d",      "UserCards",
        "SeeBtnObj",      "MenuBbtnObj", "ShowDialogObj"};
    for (int s = 0; s < 5; ++s) {
        names.push_back("Label3d_" + std::to_string(s));
        names.push_back("PackObj3d_text" + std::to_string(s));
    }
    std::vector<std::pair<std::string, testsupport::Box>> out;
    for (auto* o : engine::SceneManager::GetActiveScene().AllObjects()) {
        if (std::find(names.begin(), names.end(), o->name()) == names.end()) continue;
        if (!o->activeInHierarchy()) continue;
        // The pot's box is up but clear while the pot is empty.
        if (auto* img = o->GetComponent<engine::Image>(); img != nullptr && img->color.a == 0.0f)
            continue;
        out.emplace_back(o->name(), testsupport::BoxOf(o->WorldRect()));
    }
    return out;
}

// Nothing over the 3D table lies on anything else, wherever the camera stands. Three players
// packed (and a pack sign over the user's own character, as the others see it), the turn
// player's panel, the packed list, the pot, the information line and the user's controls up at
// once: every seat's name plate and sign still shows, apart from the others, with the camera
// at each seat and at the user's place and on its way between them; and the chat and the
// dealer's bubbles that open over them are read over nothing either.
TEST_F(Table3dLayout, NoTwoThingsOverTheTableOverlapAtAnyCameraPlace) {
    view_->Table3dChipTxt->text = "18750";
    for (int v = 1; v <= 3; ++v) view_->packVPosi(v);
    view_->gameObject().GetComponent<modeltexture>()->PackTexture(modeltexture::kUserSeat);
    view_->OtherSee(4, PlayerRef{14});
    view_->VirtualTurnposi(4);
    host_.RunFor(6.0, 1.0 / 30);
    view_->TableInfoShow("Anjali Seen Cards", 600.0f);
    user_->OnContObj();  // the user's controls up
    auto overlaps = [](const std::vector<std::pair<std::string, testsupport::Box>>& boxes) {
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(boxes[a].second.Overlaps(boxes[b].second))
                    << boxes[a].first << " lies on " << boxes[b].first;
    };
    MoveSmooth& cam = *view_->camObj->GetComponent<MoveSmooth>();
    for (int place : {10, 0, 1, 2, 3}) {
        SCOPED_TRACE("camera at " + std::to_string(place));
        cam.PlaceAt(place);
        host_.Step(1.0 / 30);
        const auto shown = ShownBoxes();
        overlaps(shown);
        // Only the seat the camera stands behind shows no tags (the user's when it is home);
        // the one player not packed (v 4) has no sign.
        const int behindPacked = place != 10 && place != static_cast<int>(Seat(4)) ? 1 : 0;
        int plates = 0, signs = 0;
        for (const auto& [name, box] : shown) {
            plates += name.rfind("Label3d_", 0) == 0;
            signs += name.rfind("PackObj3d_text", 0) == 0;
        }
        EXPECT_EQ(plates, 4) << "three others' and the user's, or the four others' from home";
        EXPECT_EQ(signs, place == 10 ? 3 : 1 + 3 - behindPacked);
        Picture("place" + std::to_string(place));

        // A chat line and the dealer's thanks over the table, then the table menu and the
        // side-show question over them all.
        view_->recevieMsg(4, "Good luck everyone", false);
        view_->PlayerTip_msg(PlayerRef{14});
        host_.Step(1.0 / 30);
        overlaps(ShownBoxes());
        menus_->BackBtnMenuOn();
        user_->SideShowDialogOn();
        host_.Step(1.0 / 30);
        // (The question lies over the user's cards on either table: it is what he answers.)
        const auto boxes = ShownBoxes();
        for (const auto& [name, box] : boxes) {
            if (name != "MenuBbtnObj" && name != "ShowDialogObj") continue;
            for (const auto& [other, at] : boxes) {
                if (other.rfind("Label3d_", 0) != 0 && other.rfind("PackObj3d_text", 0) != 0)
                    continue;
                EXPECT_FALSE(box.Overlaps(at)) << other << " shows under " << name;
            }
        }
        menus_->BackBtnMenuOff();
        user_->SideShowDialogOff();
        Picture("bubbles" + std::to_string(place));
        host_.RunFor(7.5, 1.0 / 30);
    }

    // And on the way between places, round the ring and through the place between.
    const std::pair<int, int> moves[] = {{10, 1}, {1, 3}, {3, 0}, {0, 2}, {2, 10}};
    for (const auto& [from, to] : moves) {
        SCOPED_TRACE("camera from " + std::to_string(from) + " to " + std::to_string(to));
        cam.PlaceAt(from);
        cam.MoveLocation(to);
        for (int frame = 0; frame < 150 && cam.isstartPosi; ++frame) {
            host_.Step(1.0 / 30);
            if (frame % 3 == 0) overlaps(ShownBoxes());
        }
    }
}

}  // namespace
}  // namespace tp::testing
