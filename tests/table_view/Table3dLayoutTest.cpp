// The 3D table's words at 1280x720 through a round: the seats' name labels over the
// characters, the turn player's panel, the lists of packed players and shown hands, each in
// its box with a margin, as the camera goes from seat to seat. TP_3D_SHOTS=PREFIX writes a
// picture of each moment (PREFIX-deal.png, -turn.png, -pack.png, -showdown.png).
#include <cstdlib>
#include <memory>
#include <string>

#include "TableViewFixture.h"
#include "online/ListText.h"
#include "online/OtherPlayerInfo.h"
#include "online/PlayerData.h"
#include "online/TableLists.h"
#include "platform/engine/Camera.h"
#include "platform/sdl/Window.h"
#include "support/LabelLayout.h"
#include "table_view/MoveSmooth.h"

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

}  // namespace
}  // namespace tp::testing
