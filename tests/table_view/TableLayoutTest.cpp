// The table screen's layout on the 1280x720 canvas: every text readable, the seats, the
// pot, the information line, the user's place and the action panel clear of each other and
// inside the canvas; drawn off-screen as a full table (TP_TABLE_SHOT=FILE writes the picture).
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "TableViewFixture.h"
#include "online/GiftCatalogue.h"
#include "online/GiftScript.h"
#include "online/ListText.h"
#include "online/OtherPlayerInfo.h"
#include "online/PlayerData.h"
#include "online/TableLists.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Text.h"
#include "platform/engine/Value.h"
#include "platform/sdl/ArtBook.h"
#include "platform/sdl/Window.h"
#include "support/LabelLayout.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using engine::PlayerRef;
using engine::RectTransform;

bool Overlap(const RectTransform& a, const RectTransform& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A table of five in play: four seats filled, cards dealt, a turn running, a stake shown.
class TableLayout : public TableView {
protected:
    // A window drawing the table off-screen, for pictures; nullptr with the reason.
    std::unique_ptr<sdl::Window> OffscreenWindow(std::string& error) {
        sdl::WindowOptions o;
        o.offscreen = true;
        o.softwareRenderer = true;
        o.audio = false;
        return sdl::Window::Open(host_.engine(), o, error);
    }

    void Populate() {
        omni::playAsGuest = true;
        engine::PlayerPrefs::SetFloat("GuestChips", 98500.0f);
        ShowTable();
        user_->OnUser();
        const char* names[4] = {"Rahul", "Priya_Sharma", "Vikram", "Anjali"};
        for (int v = 1; v <= 4; ++v) {
            view_->OtherImages("", PlayerRef{10 + v}, v, 0);
            view_->OtherName[static_cast<size_t>(AnimScript::setVirtual(0, v))]->text =
                names[v - 1];
        }
        user_->Myname->text = "You";
        user_->ChipsText(98500.0f);
        view_->PerformCardAnim(SenterlizeList(IntList{0, 1, 2, 3, 4}));
        host_.RunFor(8.0, 1.0 / 30);
        view_->TableChipsText->text = "2500";
        view_->OtherSee(3, PlayerRef{13});
        view_->VirtualTurnposi(2);
        view_->startCashAmin(200.0f);
        view_->VirtualTurnposi(3);
        host_.RunFor(0.3, 1.0 / 30);
    }
};

TEST_F(TableLayout, EveryTextOnTheTableIsAtLeastEighteenPixels) {
    for (GameObject* o : engine::SceneManager::GetActiveScene().AllObjects())
        if (auto* t = o->GetComponent<engine::Text>()) {
            EXPECT_GE(t->fontSize, 18) << o->name();
        }
}

TEST_F(TableLayout, SeatsPotInformationUserAndControlsDoNotOverlap) {
    std::vector<std::pair<std::string, RectTransform>> parts;
    for (int s = 0; s < 4; ++s) {
        parts.emplace_back("seat " + std::to_string(s),
                           view_->otherPosi[static_cast<size_t>(s)]->WorldRect());
        parts.emplace_back("invite " + std::to_string(s),
                           view_->OtherInviteArr[static_cast<size_t>(s)]->WorldRect());
    }
    parts.emplace_back("pot", Obj("BootObj2d")->WorldRect());
    parts.emplace_back("information line", Obj("TableInfoObj")->WorldRect());
    parts.emplace_back("user frame", Obj("UserFrame")->WorldRect());
    parts.emplace_back("user cards", Obj("UserCards")->WorldRect());
    parts.emplace_back("controls", Obj("BackImgObj")->WorldRect());
    parts.emplace_back("dealer", Obj("Dealer")->WorldRect());
    parts.emplace_back("menu button", Obj("MenuBtn")->WorldRect());
    parts.emplace_back("chat button", Obj("ChatBtn")->WorldRect());
    for (size_t i = 0; i < parts.size(); ++i) {
        const RectTransform& r = parts[i].second;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 1280 && r.y + r.h <= 720)
            << parts[i].first;
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const bool sameSeat = parts[i].first.back() == parts[j].first.back() &&
                                  parts[i].first.rfind("seat", 0) == 0 &&
                                  parts[j].first.rfind("invite", 0) == 0;
            if (sameSeat) continue;  // the invite mark takes the empty seat's place
            EXPECT_FALSE(Overlap(r, parts[j].second)) << parts[i].first << " / " << parts[j].first;
        }
    }
}

// Every label of the full table stays in its box with a margin and off the cards: the seats
// with their names, chips (one of them in crores) and status, another player's stake, then
// the user's turn with the side show offered, his clock and his own four-figure stake, and
// the pre-selection row after his bet.
// TP_TABLE_SHOT=PREFIX also writes PREFIX-user-stake.png (the user's turn, his stake shown).
TEST_F(TableLayout, EveryLabelStaysInItsBoxAndOffTheCards) {
    testsupport::GameFonts f;
    ASSERT_TRUE(f.ok());
    const char* prefix = std::getenv("TP_TABLE_SHOT");
    std::unique_ptr<sdl::Window> window;
    if (prefix != nullptr) {
        std::string error;
        window = OffscreenWindow(error);
        ASSERT_TRUE(window) << error;
    }
    GameObject* hub = engine::SceneManager::GetActiveScene().CreateObject("Hub");
    hub->SetTag("turn");
    hub->AddComponent<PlayerData>();
    auto& info = hub->AddComponent<OtherPlayerInfo>();
    Populate();
    for (int v = 1; v <= 4; ++v) {
        PlayerRecord r;
        r.balance = v == 1 ? 12345678.0f : 99250.0f;
        info.ChkInfOther(PlayerRef{10 + v}, SenterlizeList(PlayerRecordList(r)));
    }
    view_->OtherName[0]->text = "Guest4289769";
    view_->startCashAmin(3000.0f);
    host_.Step(1.0 / 30);
    ASSERT_EQ(view_->OtherChips[static_cast<size_t>(AnimScript::setVirtual(0, 1))]->text, "1.23Cr");
    EXPECT_LABELS_LAID_OUT(f.fonts(), "another player's stake");

    user_->SideshowOnFun();
    user_->CheckBootAmt(3000.0f);
    user_->OnContObj();
    host_.RunFor(0.5, 1.0 / 30);
    // The user's stake through its flight: it is hidden again 1.2 s after it starts.
    menus_->UserAnim(3000.0f);
    double at = 0.0;
    for (double t : {0.05, 0.3, 0.6, 0.9, 1.15}) {
        host_.RunFor(t - at, 1.0 / 60);
        at = t;
        ASSERT_TRUE(Shown("UserChaallObj"));
        ASSERT_TRUE(Shown("UserClock"));
        EXPECT_LABELS_LAID_OUT(f.fonts(), "the user's stake " + std::to_string(t) + " s in");
    }
    if (window) {
        host_.Step(1.0 / 30);
        std::string error;
        EXPECT_TRUE(window->SaveScreenshot(std::string(prefix) + "-user-stake.png", error))
            << error;
    }

    ASSERT_TRUE(host_.Press("ChaalBtnObj"));
    host_.RunFor(2.5, 1.0 / 30);
    ASSERT_TRUE(Shown("TickObjBack"));
    ASSERT_TRUE(Shown("SideTick"));
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the pre-selection row");
}

// Relative luminance of a colour channel triple in 0..1, and the contrast of two (1 to 21).
double Luminance(double r, double g, double b) {
    auto lin = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double Contrast(const engine::Color& words, const sdl::Rgba& paper) {
    const double a = Luminance(words.r, words.g, words.b);
    const double b = Luminance(paper.r / 255.0, paper.g / 255.0, paper.b / 255.0);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The words of a shown bubble against the bubble's own picture under the middle of the words.
void ExpectReadable(const sdl::ArtBook& book, const std::string& bubbleName,
                    const std::string& words) {
    SCOPED_TRACE(bubbleName);
    GameObject* bubble = TableView::Obj(bubbleName);
    ASSERT_NE(bubble, nullptr);
    ASSERT_TRUE(bubble->activeInHierarchy());
    engine::Text* text = bubble->child(0)->GetComponent<engine::Text>();
    EXPECT_EQ(text->text, words);
    const auto picture = book.Paint(bubble->GetComponent<engine::Image>()->sprite.id);
    ASSERT_TRUE(picture.has_value());
    const RectTransform b = bubble->WorldRect();
    const RectTransform t = bubble->child(0)->WorldRect();
    const sdl::Pixmap& pm = picture->pixmap;
    const int px = static_cast<int>((t.x + t.w / 2 - b.x) / b.w * pm.width());
    const int py = static_cast<int>((t.y + t.h / 2 - b.y) / b.h * pm.height());
    EXPECT_GE(Contrast(text->color, pm.At(px, py)), 4.5) << "words the colour of their bubble";
}

// A player sends a ready-made line and a typed one from the chat panel, and another player's
// message and a private one arrive at a seat: each bubble shows its words, readable.
TEST_F(TableLayout, ChatBubblesShowTheirWordsReadably) {
    ASSERT_EQ(TTF_Init(), 0);
    sdl::Fonts fonts;
    std::string error;
    ASSERT_TRUE(fonts.Open("", error)) << error;
    const sdl::ArtBook book(fonts);
    GameObject* hub = engine::SceneManager::GetActiveScene().CreateObject("ChatHub");
    hub->SetTag("turn");
    hub->AddComponent<PlayerData>();
    Populate();

    ASSERT_TRUE(host_.Press("ChatBtn"));
    host_.RunFor(0.3, 1.0 / 30);
    ASSERT_TRUE(host_.Press("ChatLine0"));
    host_.RunFor(0.3, 1.0 / 30);
    ExpectReadable(book, "UserChatObj", "Hello!");

    ASSERT_TRUE(host_.Press("ChatBtn"));
    host_.RunFor(0.3, 1.0 / 30);
    Obj("EnterTextChat")->GetComponent<engine::InputField>()->SetText("hi there");
    ASSERT_TRUE(host_.Press("ChatSendBtn"));
    host_.RunFor(0.3, 1.0 / 30);
    ExpectReadable(book, "UserChatObj", "hi there");

    view_->recevieMsg(2, "Good luck!", false);
    host_.Step();
    ExpectReadable(book, "ShowChat" + std::to_string(AnimScript::setVirtual(0, 2)), "Good luck!");
    view_->recevieMsg(3, "psst", true);
    host_.Step();
    ExpectReadable(book, "ShowChat" + std::to_string(AnimScript::setVirtual(0, 3)), "psst");

    // Seven seconds on, the bubbles are gone.
    host_.RunFor(7.5, 1.0 / 30);
    EXPECT_FALSE(Shown("UserChatObj"));
    fonts.Close();
    TTF_Quit();
}

// TP_TABLE_SHOT=PREFIX writes PREFIX-play.png, -turn.png, -showdown.png, -menu.png, -chat.png,
// -bubbles.png, -help.png, -watching.png and -invite.png.
TEST_F(TableLayout, AFullTableDrawsOffScreen) {
    std::string error;
    auto window = OffscreenWindow(error);
    if (!window) GTEST_SKIP() << "no off-screen window: " << error;
    const char* prefix = std::getenv("TP_TABLE_SHOT");
    auto shot = [&](const char* name) {
        host_.Step(1.0 / 30);
        if (prefix != nullptr) {
            ASSERT_TRUE(window->SaveScreenshot(std::string(prefix) + "-" + name + ".png", error))
                << error;
        }
    };
    Populate();
    EXPECT_EQ(view_->OtherStatus[1]->text, "Seen");
    shot("play");

    // The user's turn, the side show offered.
    user_->SideshowOnFun();
    user_->CheckBootAmt(200.0f);
    user_->OnContObj();
    host_.RunFor(0.5, 1.0 / 30);
    EXPECT_TRUE(user_->BackImgObj->activeSelf());
    shot("turn");

    // A showdown: two seats face up, one packed, the winner marked.
    user_->OffBack();
    view_->packVPosi(4);
    view_->SetCardNum(3, 12, 12, 12, 1, 2, 3);
    view_->SetCardNum(2, 4, 5, 6, 3, 3, 3);
    view_->OnCards(3, false);
    view_->OnCards(2, false);
    view_->Won_particle(3);
    view_->TableInfoShow("Vikram WON", 6.0f);
    host_.RunFor(0.6, 1.0 / 30);
    shot("showdown");

    ASSERT_TRUE(host_.Press("MenuBtn"));
    host_.RunFor(0.3, 1.0 / 30);
    shot("menu");
    ASSERT_TRUE(host_.Press("ChatBtn"));
    host_.RunFor(0.3, 1.0 / 30);
    shot("chat");
    ASSERT_TRUE(host_.Press("ChatCloseBtn"));
    user_->SendMsgU("Hello!");
    view_->recevieMsg(2, "Good luck!", false);
    view_->recevieMsg(3, "psst", true);
    host_.RunFor(0.4, 1.0 / 30);
    shot("bubbles");
    ASSERT_TRUE(host_.Press("HelpBtnTable"));
    host_.RunFor(0.4, 1.0 / 30);
    shot("help");
    ASSERT_TRUE(host_.Press("HelpCloseBtn"));
    host_.RunFor(0.3, 1.0 / 30);
    EXPECT_FALSE(menus_->MenuBbtnObj->activeSelf());

    // Watching: the user's place gives way to the sit offer.
    user_->OffUser();
    view_->SitBtnShow();
    shot("watching");
    EXPECT_TRUE(view_->NotInRoundObj->activeSelf());

    // A guest's invite: the log-in notice over the dimmed table.
    menus_->InviteFrndImg();
    host_.RunFor(0.4, 1.0 / 30);
    shot("invite");
    EXPECT_TRUE(Shown("NotLoginFb"));
}

// Every gift's effect reaches the screen on a full table, five seats at a time (the Phat and
// the gun caught after the gun's third shot): each changes a good part of its seat's pixels.
// TP_GIFT_SHEET=FILE writes the thirteen seats, in the catalogue's order, on one sheet.
TEST_F(TableLayout, EveryGiftEffectIsDrawnOnItsSeat) {
    std::string error;
    auto window = OffscreenWindow(error);
    ASSERT_TRUE(window) << error;
    Populate();
    auto* gifts = Obj("GiftControl")->GetComponent<GiftScript>();
    using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
    auto capture = [&] {
        window->DrawNow();
        std::string err;
        Surface shot(window->Capture(err), SDL_FreeSurface);
        EXPECT_TRUE(shot) << err;
        return shot;
    };
    // Pixels of the box that differ clearly between two pictures, as a fraction of the box.
    auto changed = [](SDL_Surface* a, SDL_Surface* b, const RectTransform& r) {
        int differ = 0, all = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                if (x < 0 || y < 0 || x >= a->w || y >= a->h) continue;
                const auto pa = static_cast<const uint32_t*>(a->pixels)[y * a->pitch / 4 + x];
                const auto pb = static_cast<const uint32_t*>(b->pixels)[y * b->pitch / 4 + x];
                int d = 0;
                for (int sh : {0, 8, 16})
                    d += std::abs(int((pa >> sh) & 255) - int((pb >> sh) & 255));
                differ += d > 60;
                ++all;
            }
        return all > 0 ? static_cast<double>(differ) / all : 0.0;
    };
    gifts->OffAllChild();
    host_.RunFor(0.1, 1.0 / 30);
    const Surface before = capture();
    ASSERT_TRUE(before);
    constexpr int kCellW = 320, kCellH = 240, kCols = 4, kRows = 4;
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, kCellW * kCols, kCellH * kRows, 32,
                                                 SDL_PIXELFORMAT_ARGB8888),
                  SDL_FreeSurface);
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 20, 24, 32));
    for (int batch = 0; batch * GiftScript::kPositions < kGiftCount; ++batch) {
        gifts->OffAllChild();
        for (int p = 0; p < GiftScript::kPositions; ++p) {
            const int gift = batch * GiftScript::kPositions + p + 1;
            if (gift > kGiftCount) break;
            const engine::Value args[] = {PlayerRef{11}, PlayerRef{12}, gift,
                                          p == 0 ? GiftScript::kUserCode : p - 1};
            ASSERT_TRUE(Obj("GiftControl")->Invoke("gift_received", args));
        }
        host_.RunFor(1.5, 1.0 / 60);
        const Surface shot = capture();
        ASSERT_TRUE(shot);
        for (int p = 0; p < GiftScript::kPositions; ++p) {
            const int gift = batch * GiftScript::kPositions + p + 1;
            if (gift > kGiftCount) break;
            SCOPED_TRACE(FindGift(gift)->button);
            const RectTransform box = gifts->OtherObjChk[static_cast<size_t>(p)]->WorldRect();
            EXPECT_GT(changed(before.get(), shot.get(), box), 0.04) << "seat " << p;
            // The user's place is wider than a cell: its right part holds the flag.
            const int cx = static_cast<int>(box.x + box.w / 2) + (p == 0 ? 40 : 0);
            SDL_Rect from{cx - kCellW / 2, static_cast<int>(box.y + box.h / 2) - kCellH / 2, kCellW,
                          kCellH};
            from.x = std::clamp(from.x, 0, 1280 - kCellW);
            from.y = std::clamp(from.y, 0, 720 - kCellH);
            SDL_Rect to{(gift - 1) % kCols * kCellW, (gift - 1) / kCols * kCellH, kCellW, kCellH};
            SDL_BlitSurface(shot.get(), &from, sheet.get(), &to);
        }
    }
    if (const char* path = std::getenv("TP_GIFT_SHEET")) {
        EXPECT_EQ(IMG_SavePNG(sheet.get(), path), 0) << IMG_GetError();
    }
}

}  // namespace
}  // namespace tp::testing
