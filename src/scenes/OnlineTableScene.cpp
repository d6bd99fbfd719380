/*
 * Assembles the online table's screen and connects its pieces. BuildOnlineTable first makes a view
 * object carrying AnimScript, UserAnim and TurnAnim, then the screen object, and passes both
 * through one TableParts to a run of builders whose call order is the draw order. The builders
 * fill fields of those components as they go, so the deal object and the links between components
 * come after them and read what they left. LinkOnlineTable is a separate second step for objects
 * made elsewhere, and ends by activating the view object.
 */
#include "scenes/OnlineTableScene.h"

#include "cards/CardsTexture.h"
#include "menus/HelpPages.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "scenes/HelpPanel.h"
#include "scenes/OnlineTableParts.h"
#include "scenes/UiBuilder.h"
#include "table_view/AnimScript.h"
#include "table_view/CardsAnimScript.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"

namespace tp {

using engine::Scene;
using engine::Sprite;
using namespace online_table;

namespace {

// Felt, dealer, tip bubble, pot and information line; answers the information line.
GameObject* BuildTableCentre(TableParts& p) {
    UiBuilder& b = p.b;
    AnimScript& view = p.view;
    GameObject* screen = p.screen;
    GameObject* tableObj = b.Pic("TableObj", screen, 0, 0, 1280, 720, art::kFeltSimple);
    // The felt covers the whole 1280x720 canvas, so as a raycast target it takes the taps that hit
    // nothing above it.
    tableObj->GetComponent<Image>()->raycastTarget = true;
    view.TableObj = tableObj;
    view.MainImg = tableObj->GetComponent<Image>();
    // The first entry is the picture TableObj was just built with.
    view.ModeTable = {Sprite{art::kFeltSimple}, Sprite{art::kFeltJoker}, Sprite{art::kFeltPrivate},
                      Sprite{art::kFeltMuflis}, Sprite{art::kFeltHukam}};
    view.GamePlayObj = screen;

    b.Pic("Dealer", screen, 590, 14, 100, 100, art::kDealer);
    GameObject* tip = b.Pic("TipMsgObj", screen, 700, 16, 230, 84, art::kBubble);
    Text& tipTxt = b.LabelNode("TipMsgTxt", tip, 12, 6, 206, 72, "", 18, ui::kInk);
    tipTxt.wrap = true;
    tip->SetActive(false);
    view.TipMsgObj = tip;

    // The panel is the return value, while its amount text is written straight into the view
    // through the last argument.
    view.BootObj2d =
        BuildPotPanel(b, "BootObj2d", screen, 530, 250, "TableChipsText", &view.TableChipsText);

    // Two lines at most: a side show's line names two players and both their hands.
    GameObject* info = BuildInfoLine(b, "TableInfoObj", screen, 270, 326, 740, 72, "TableInfoTxt");
    // One line serves two components: the view gets it here, and UserAnim gets the same object
    // from LinkTableComponents through the return value.
    view.TableInfoObj = info;
    return info;
}

// The view's own object: card pictures, sound and the three table components. It stays
// active (it is looked up by tag); its pieces live on the screen.
GameObject* BuildViewObject(UiBuilder& b) {
    // With no parent this is a scene root outside gamePlayObj, so hiding the screen does not
    // deactivate the components on it.
    GameObject* animAll = b.Node("AnimContObj", nullptr, 0, 0, 0, 0);
    animAll->SetTag("AnimAll");
    UiBuilder::Deferred<CardsTexture>(animAll);
    animAll->AddComponent<engine::AudioSource>();
    animAll->AddComponent<AnimScript>();
    animAll->AddComponent<UserAnim>();
    animAll->AddComponent<TurnAnim>();
    return animAll;
}

// The deal object tagged "animcard": the prefabs it deals, the cards it turns up and the deck
// card at the dealer's place.
void BuildDealObject(TableParts& p, GameObject* cardAnimParent, GameObject* userPosi,
                     GameObject* loading) {
    GameObject* dealObj = p.b.Node("CardAnimObj", nullptr, 0, 0, 0, 0);
    dealObj->SetTag("animcard");
    auto& deal = dealObj->AddComponent<CardsAnimScript>();
    // Slot s names the prefab that BuildOtherSeats registered with seat s's card place as its
    // target: slot 2 flies to 850 + 100, 64 + 66, which is 950, 130.
    for (size_t s = 0; s < 4; ++s) deal.I_animObj[s] = kDealPrefabs[s];
    deal.I_aUserObj = kDealUserPrefab;
    deal.CardAnimParnt = cardAnimParent;
    deal.cardget1 = p.view.player1Card;
    deal.cardget2 = p.view.player2Card;
    deal.cardget3 = p.view.player3Card;
    deal.cardget4 = p.view.player4Card;
    // Each userCard entry is dereferenced here, so BuildUserPlace must have filled all three
    // first.
    for (size_t c = 0; c < 3; ++c) deal.cardgetUser[c] = &p.user.userCard[c]->gameObject();
    deal.CardSound = {art::kSoundCard};
    // Dealt cards start from this same point: the user's card rests at 545, 470 and is offset by
    // 74, -348 at the start of its flight, which gives 619, 122.
    deal.DeafaultCard =
        p.b.Pic("DeafaultCard", p.screen, kDealerX, kDealerY, 42, 58, art::kCardBack);
    deal.DeafaultCard->SetActive(false);
    deal.GamePlayObj = p.screen;
    deal.LoadingObj = loading;
    deal.UserObj = userPosi;
    p.view.cardAnim = &deal;
}

// What the three table components know of each other, their sounds and default pictures.
void LinkTableComponents(TableParts& p, GameObject* animAll, GameObject* info) {
    // Both are dereferenced unchecked, so BuildViewObject must have added them. AnimScript and
    // UserAnim share this one texture component and one audio source.
    auto& cardTex = *animAll->GetComponent<CardsTexture>();
    auto& audio = *animAll->GetComponent<engine::AudioSource>();
    AnimScript& view = p.view;
    UserAnim& user = p.user;
    TurnAnim& menus = p.menus;

    view.audio = &audio;
    view.cardTex = &cardTex;
    view.TurnSound = {art::kSoundTurn};
    view.PackSound = {art::kSoundPack};
    view.TimeupSound = {art::kSoundTimeUp};
    view.DefaultImg = Sprite{art::kAvatarDefault};
    view.userAnim = &user;
    view.turnAnim = &menus;

    user.turnAminScript = &menus;
    user.cardTexScript = &cardTex;
    user.audio = &audio;
    user.defaulCardImg = Sprite{art::kCardBack};
    user.JokerCard = Sprite{art::kCardJoker};
    user.HukamJokerCard = Sprite{art::kCardJoker};
    user.TableInfoObj = info;
    user.wonSound = {art::kSoundWin};
    user.TurnSound = {art::kSoundTurn};
    user.PackSound = {art::kSoundPack};
    user.seeCardSound = {art::kSoundCard};

    menus.time_ = 11.5f;
    menus.GamePlayObj = p.screen;
    // Has to follow the builders that push onto p.effects: each of the four seats adds two
    // highlights and the user's place one, nine from those alone.
    menus.OffParticleAll = p.effects;
}

}  // namespace

namespace online_table {

// Writes through amount without a check, so it must not be null. The text starts empty at x 60,
// just clear of the chips, which end at 8 + 48 = 56.
GameObject* BuildPotPanel(UiBuilder& b, const std::string& name, GameObject* parent, float x,
                          float y, const std::string& textName, Text** amount) {
    GameObject* pot = b.Pic(name, parent, x, y, 220, 60, art::kPanelDark);
    b.Pic("PotChips", pot, 8, 6, 48, 48, art::PotStack(1));
    *amount =
        &b.LabelNode(textName, pot, 60, 10, 152, 40, "", 28, kGold, Text::Align::Center, true);
    return pot;
}

GameObject* BuildInfoLine(UiBuilder& b, const std::string& name, GameObject* parent, float x,
                          float y, float w, float h, const std::string& textName) {
    GameObject* info = b.Pic(name, parent, x, y, w, h, art::kPanelDark);
    // The text is inset by 10 at the sides and 4 above and below, so a 740x72 box leaves 720x64; w
    // must exceed 20 and h must exceed 8.
    Text& text = b.LabelNode(textName, info, 10, 4, w - 20, h - 8, "", 21, kWhite,
                             Text::Align::Center, true);
    text.wrap = true;
    info->SetActive(false);
    return info;
}

}  // namespace online_table

OnlineTableObjects BuildOnlineTable(Scene& scene) {
    UiBuilder b(scene);
    OnlineTableObjects out;
    out.animAll = BuildViewObject(b);
    out.gamePlayObj = b.Node("gamePlayObj", nullptr, 0, 0, 1280, 720);
    // This struct lives only until the function returns, so button handlers must capture the
    // components it refers to, not the struct itself.
    TableParts p{b,
                 out.gamePlayObj,
                 *out.animAll->GetComponent<AnimScript>(),
                 *out.animAll->GetComponent<UserAnim>(),
                 *out.animAll->GetComponent<TurnAnim>(),
                 {}};

    GameObject* info = BuildTableCentre(p);
    BuildTable3d(p);
    GameObject* cardAnimParent = BuildOtherSeats(p);
    GameObject* userPosi = BuildUserPlace(p);
    BuildActionPanel(p);
    BuildTickRow(p);
    BuildSideShowAndTip(p);
    BuildSitOfferAndTopBar(p);
    BuildTableMenu(p);
    out.friends = &BuildFriendPanels(p);
    BuildPlayerCard(p);
    BuildChatPanel(p);
    BuildGiftPanel(p);
    BuildGiftAnchors3d(p);
    BuildCashMessage(p);
    out.lodingObj = BuildTableLoading(p);
    // Hidden once the panels are in; BuildDealObject still adds the deck card to it afterwards.
    out.gamePlayObj->SetActive(false);

    BuildDealObject(p, cardAnimParent, userPosi, out.lodingObj);
    LinkDeal3d(p);
    LinkFixedUi3d(p);
    LinkTableComponents(p, out.animAll, info);
    // Last, so nothing of the table (the dealt cards in flight) is drawn over it.
    out.helpObj = BuildHelpPanel(b, nullptr, HelpPlace::MenuAndOnlineTable,
                                 [](HelpPages& help) { help.CloseHelp(); });
    // Set here because the help panel did not exist yet when LinkTableComponents ran.
    p.menus.HelpObj = out.helpObj;
    return out;
}

// Expects a table already filled by BuildOnlineTable: animAll and its components are used without
// null checks.
void LinkOnlineTable(const OnlineTableObjects& table, GameObject* maneger,
                     GameObject* gameLodingObj) {
    auto* view = table.animAll->GetComponent<AnimScript>();
    auto* menus = table.animAll->GetComponent<TurnAnim>();
    view->netMangeObj = maneger;
    menus->netMange_ScriptObj = maneger;
    menus->GameLodingObj = gameLodingObj;
    // Comes after the assignments above, so the components have the connection object and
    // indicator by the time this call activates them.
    table.animAll->SetActive(true);
}

}  // namespace tp
