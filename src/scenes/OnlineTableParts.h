// The pieces of the online table's screen, built in draw order by BuildOnlineTable: each
// builder makes one panel or group and hands its objects to the table view's components.
// Internal to the scenes library. Thread rule: main thread, while the scene is being built.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "scenes/UiBuilder.h"

namespace tp {

namespace engine {
class ParticleSystem;
}

class AnimScript;
class GiftScript;
class FriendListView;
class TurnAnim;
class UserAnim;

namespace online_table {

// The names every table builder writes with.
using engine::Animator;
using namespace builder_names;

// Where the dealer sits: cards fly from here.
inline constexpr float kDealerX = 619.0f, kDealerY = 122.0f;

inline constexpr const char* kDealPrefabs[4] = {"OnlineDealCard0", "OnlineDealCard1",
                                                "OnlineDealCard2", "OnlineDealCard3"};
inline constexpr const char* kDealUserPrefab = "OnlineDealCardU";

// What every builder of the table works with.
struct TableParts {
    UiBuilder& b;
    engine::GameObject* screen;  // "gamePlayObj"
    AnimScript& view;
    UserAnim& user;
    TurnAnim& menus;
    // The highlights the table turns off together at a round's end.
    std::vector<engine::GameObject*> effects;
};

// The pot's panel: the heap of chips and the amount (its Text named textName, put in amount);
// answers the panel.
engine::GameObject* BuildPotPanel(UiBuilder& b, const std::string& name, engine::GameObject* parent,
                                  float x, float y, const std::string& textName,
                                  engine::Text** amount);

// The table's information line, hidden: two wrapped lines of text (its Text named textName) in
// a dark box.
engine::GameObject* BuildInfoLine(UiBuilder& b, const std::string& name, engine::GameObject* parent,
                                  float x, float y, float w, float h, const std::string& textName);

// The four other seats with their cards, stake pop-ups and bubbles, and their deal cards;
// answers the parent the dealt cards fly in.
engine::GameObject* BuildOtherSeats(TableParts& p);
// The user's place: cards, frame, balance, stake pop-up, chat bubble and See; answers it.
engine::GameObject* BuildUserPlace(TableParts& p);

// The user's moves (bottom right) and the pre-selection row in the same place.
void BuildActionPanel(TableParts& p);
void BuildTickRow(TableParts& p);
// The side-show question, the tip chip and button, and the dimmer.
void BuildSideShowAndTip(TableParts& p);
// The sit offer shown while watching, and the table's menu, chat and invite buttons.
void BuildSitOfferAndTopBar(TableParts& p);

// Panels over the table.
void BuildTableMenu(TableParts& p);
// The friend panel and the guest's notice; answers the panel's list view, which the social
// login hands its friend list.
FriendListView& BuildFriendPanels(TableParts& p);
void BuildPlayerCard(TableParts& p);
void BuildChatPanel(TableParts& p);
// The gift panel (after the player card and the chat) and the gifts' effects on every seat.
void BuildGiftPanel(TableParts& p);
void BuildCashMessage(TableParts& p);
// Answers the loading panel shown while switching tables.
engine::GameObject* BuildTableLoading(TableParts& p);

// The 3D table, shown instead of the 2D one with View3D 1: its world with the characters and
// the camera, and its UI (built over the table's centre, under the seats and panels); after
// the gift panel the gifts' anchors over the characters, after the deal object its 3D deal.
void BuildTable3d(TableParts& p);
void BuildGiftAnchors3d(TableParts& p);
void LinkDeal3d(TableParts& p);
// Once the table is built: the buttons along the top, which the seats' tags over the 3D table
// keep off, the panels they hide under, and what lays the tags out each frame.
void LinkFixedUi3d(TableParts& p);
// How particle effect k of the gifts looks over a box of w x h.
void GiftParticleLook(engine::ParticleSystem& ps, int k, float w, float h);
// The Phat gift's effect over a box of w x h (hidden; "PhatOn" shows it).
engine::GameObject* BuildPhatEffect(UiBuilder& b, GiftScript& gifts, const std::string& name,
                                    const std::string& pictureName, engine::GameObject* parent,
                                    float w, float h);

}  // namespace online_table
}  // namespace tp
