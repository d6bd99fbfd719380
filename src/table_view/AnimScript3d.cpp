// The 3D table's side of the online table view: characters at the seats, their name labels,
// the turn player's information panel, the shown hands and packed players, the camera.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "online/PlayerData.h"
#include "platform/engine/Animator.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/Image.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "profile/omni.h"
#include "table_view/Anchor3d.h"
#include "table_view/AnimScript.h"
#include "table_view/MoveSmooth.h"
#include "table_view/UserAnim.h"
#include "table_view/ViewHelpers.h"
#include "table_view/modeltexture.h"

namespace tp {

using engine::GameObject;
using view::Active;
using view::FirstChildText;
using view::SetActive;

namespace {

constexpr size_t kLabelLength = 13;

// A 3D card on the felt shows this picture (the back, or a face at a show).
void CardPicture(GameObject* card, const std::string& sprite) {
    if (card == nullptr) return;
    if (auto* r = card->GetComponentInChildren<engine::MeshRenderer>(true))
        if (r->material != nullptr) r->material->texture = sprite;
}

void Pose(GameObject* character, engine::CharacterState state) {
    if (character == nullptr) return;
    for (auto* a : character->GetComponentsInChildren<engine::Animator>())
        a->SetInteger(engine::kCharacterStateParameter, static_cast<int>(state));
}

bool Overlap(const engine::RectTransform& a, const engine::RectTransform& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string TextOr(const engine::Text* t) {
    return t != nullptr ? t->text : std::string();
}

// The box round what a seat's tags show now (plate, pack sign); false when they show nothing.
bool ShownExtent(const GameObject& tags, engine::RectTransform* box) {
    bool any = false;
    for (const GameObject* t : tags.children()) {
        if (!t->activeSelf()) continue;
        const engine::RectTransform r = t->WorldRect();
        if (!any) {
            *box = r;
            any = true;
            continue;
        }
        const float x0 = std::min(box->x, r.x), y0 = std::min(box->y, r.y);
        const float x1 = std::max(box->x + box->w, r.x + r.w);
        const float y1 = std::max(box->y + box->h, r.y + r.h);
        *box = {x0, y0, x1 - x0, y1 - y0};
    }
    return any;
}

// Whether a seat's tags (child 0 the pack sign, child 1 the name plate) show a plate.
bool ShowsPlate(const GameObject& tags) {
    const GameObject* plate = tags.child(1);
    return plate != nullptr && plate->activeSelf();
}

// Seats' tags that would lie on each other, or on the table's fixed UI (the pot, the buttons
// along the top), are moved apart, the nearer seat's first: each goes where it is, or else
// beside one of the boxes already placed (left, right, above or below it), at the clear place
// nearest its own, so a plate stays by its character. Answers those with no clear place: they
// are not shown.
std::vector<GameObject*> SpreadTags(const std::vector<GameObject*>& shown,
                                    const std::vector<engine::RectTransform>& fixed) {
    constexpr float kGap = 10;  // wider than a sign from its own plate, so each pair reads as one
    struct Tags {
        GameObject* tags;
        Anchor3d* anchor;
        float depth;
    };
    std::vector<Tags> order;
    for (GameObject* g : shown) {
        auto* a = g->GetComponent<Anchor3d>();
        if (a == nullptr) continue;
        a->nudgeX = a->nudgeY = 0;
        a->Place();
        order.push_back({g, a, a->Depth()});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Tags& a, const Tags& b) { return a.depth < b.depth; });
    struct Box {
        engine::RectTransform r;
        bool plate;  // a seat's tags with a name plate (fixed UI is not)
    };
    std::vector<Box> placed;
    for (const engine::RectTransform& f : fixed) placed.push_back({f, false});
    std::vector<GameObject*> hidden;
    for (Tags& t : order) {
        engine::RectTransform own;
        if (!ShownExtent(*t.tags, &own)) continue;
        const bool plate = ShowsPlate(*t.tags);
        // Clear of every box placed so far, moved by (nx, ny) and kept on the screen.
        auto clearAt = [&t, &placed](float nx, float ny, engine::RectTransform* at) {
            t.anchor->nudgeX = nx;
            t.anchor->nudgeY = ny;
            t.anchor->Place();
            if (!ShownExtent(*t.tags, at)) return true;
            for (const Box& b : placed)
                if (Overlap(*at, b.r)) return false;
            return true;
        };
        std::vector<std::pair<float, float>> moves = {{0, 0}};
        for (const Box& b : placed) {
            moves.push_back({b.r.x - kGap - (own.x + own.w), 0});
            moves.push_back({b.r.x + b.r.w + kGap - own.x, 0});
            // A sign with no plate of its own (the user's, an empty seat's) never goes over or
            // under another seat's plate, where it would read as that player's.
            if (b.plate && !plate) continue;
            moves.push_back({0, b.r.y - kGap - (own.y + own.h)});
            moves.push_back({0, b.r.y + b.r.h + kGap - own.y});
        }
        std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) {
            return std::abs(a.first) + std::abs(a.second) < std::abs(b.first) + std::abs(b.second);
        });
        bool found = false;
        engine::RectTransform at;
        for (const auto& m : moves)
            if (clearAt(m.first, m.second, &at)) {
                found = true;
                break;
            }
        if (!found) {
            hidden.push_back(t.tags);
            clearAt(0, 0, &at);
            continue;
        }
        if (ShownExtent(*t.tags, &at)) placed.push_back({at, plate});
    }
    return hidden;
}

}  // namespace

bool AnimScript::Is3D() const {
    return omni::View3D == 1 && View3DObj != nullptr;
}

std::string AnimScript::Label3d(const std::string& nick) {
    // Thirteen characters, not bytes: a name is never cut inside a letter.
    size_t chars = 0;
    for (size_t i = 0; i < nick.size(); ++i) {
        if ((static_cast<unsigned char>(nick[i]) & 0xC0) == 0x80) continue;
        if (chars == kLabelLength) return nick.substr(0, i);
        ++chars;
    }
    return nick;
}

GameObject* AnimScript::TipPanel() const {
    return Is3D() && TipMsgObj_3d != nullptr ? TipMsgObj_3d : TipMsgObj;
}

GameObject* AnimScript::InfoLine() const {
    return Is3D() && TableInfoObj3d != nullptr ? TableInfoObj3d : TableInfoObj;
}

void AnimScript::MoveCamera(int code) {
    if (!Is3D() || camObj == nullptr) return;
    if (auto* mover = camObj->GetComponent<MoveSmooth>()) mover->MoveLocation(code);
}

void AnimScript::TableActive3d(bool on) {
    SetActive(View3DObj, on);
    SetActive(View3DObjCanvas, on);
    SetActive(View3D_option, on);
    for (GameObject* d : Decorations2d) SetActive(d, !on);
    if (!on) {
        // Back to the menu or a 2D table: their backdrops show again.
        if (MenuBackImg != nullptr) MenuBackImg->color.a = 1.0f;
        return;
    }
    // The 3D scene is drawn under the UI: the felt and the menu's backdrop step aside.
    if (MainImg != nullptr) MainImg->color.a = 0.0f;
    if (MenuBackImg != nullptr) MenuBackImg->color.a = 0.0f;
    SetActive(View2D_option, false);
    SetActive(BootObj2d, false);
    SetActive(BootAmt3d, true);
    for (size_t i = 0; i < 4; ++i) {
        SetActive(otherPosi[i], false);
        SetActive(OtherInviteArr[i], false);
    }
    if (camObj != nullptr)
        if (auto* mover = camObj->GetComponent<MoveSmooth>()) mover->PlaceAt(10);
}

void AnimScript::ShowCharacter3d(int s, engine::PlayerRef player, bool dress) {
    const auto i = static_cast<size_t>(s);
    GameObject* character = Player3d[i];
    if (character == nullptr || character->activeSelf()) return;
    character->SetActive(true);
    // The seat's own player decides, not the last seat position heard: positions and
    // pictures from several players arrive in any order.
    GameObject* hub = Hub();
    auto* data = hub != nullptr ? hub->GetComponent<PlayerData>() : nullptr;
    if (data != nullptr && data->FemaleCharacter(player)) {
        SetActive(Female3dObj[i], true);
        SetActive(Male3dObj[i], false);
    }
    if (dress) gameObject().SendMessage("ChangeModelTexture", s);
}

void AnimScript::Name3d(int s, const std::string& nick) {
    engine::Text* label = OtherName3d[static_cast<size_t>(s)];
    if (label == nullptr) return;
    label->text = Label3d(nick);
    SetActive(label->gameObject().parent(), !label->text.empty());
}

void AnimScript::Turn3d(int s) {
    MoveCamera(s);
    for (size_t i = 0; i < 4; ++i) {
        // The turn player leans in over his cards; the others sit back (a packed one stays
        // slumped).
        GameObject* c = Player3d[i];
        if (!Active(c) || TextOr(OtherStatus[i]) == kPackedStatus) continue;
        Pose(c, static_cast<int>(i) == s ? engine::CharacterState::Turn
                                         : engine::CharacterState::Seated);
    }
    Info3dPanel(s, false);
}

void AnimScript::Info3dPanel(int s, bool sideShow) {
    if (OinfoObj == nullptr || s < 0 || s > 3) return;
    const auto i = static_cast<size_t>(s);
    OinfoObj->SetActive(true);
    if (Status3d != nullptr) Status3d->text = "Status: " + TextOr(OtherStatus[i]);
    if (name3D != nullptr) name3D->text = Label3d(TextOr(OtherName[i]));
    if (spriteImg != nullptr && otherImages[i] != nullptr)
        spriteImg->sprite = otherImages[i]->sprite;
    for (size_t n = 0; n < 3; ++n) {
        if (ImgS[n] != nullptr) {
            ImgS[n]->sprite = userAnim != nullptr ? userAnim->defaulCardImg : engine::Sprite{};
            ImgS[n]->gameObject().SetActive(!sideShow);
        }
        if (Other3dCarsS[n] != nullptr) {
            if (sideShow && FaceUp(s)[n] != nullptr) Other3dCarsS[n]->sprite = FaceUp(s)[n]->sprite;
            Other3dCarsS[n]->gameObject().SetActive(sideShow);
        }
    }
}

void AnimScript::OnCards3d(int s, bool sideShow) {
    const auto i = static_cast<size_t>(s);
    for (size_t n = 0; n < 3; ++n)
        if (engine::Image* face = FaceUp(s)[n]) CardPicture(AnimCardOP[i][n], face->sprite.id);
    if (sideShow) {
        Info3dPanel(s, true);
        return;
    }
    if (Card3dVal >= 0 && Card3dVal < static_cast<int>(CardOther3D.size())) {
        const auto e = static_cast<size_t>(Card3dVal);
        if (GameObject* entry = CardOther3D[e]) {
            for (size_t n = 0; n < 3; ++n) {
                GameObject* pic = entry->child(n);
                auto* img = pic != nullptr ? pic->GetComponent<engine::Image>() : nullptr;
                if (img != nullptr && FaceUp(s)[n] != nullptr) img->sprite = FaceUp(s)[n]->sprite;
            }
            entry->SetActive(true);
        }
        if (OCard3DName[e] != nullptr) OCard3DName[e]->text = Label3d(TextOr(OtherName[i]));
        ++Card3dVal;
    }
    SetActive(Card3DPar, true);
    SetActive(OinfoObj, false);
}

void AnimScript::Pack3d(int s) {
    if (packed3d == nullptr) return;
    packed3d->SetActive(true);
    // The list's first child is its title; the entries follow.
    GameObject* entry = packed3d->child(static_cast<size_t>(pack3dPosi) + 1);
    if (entry == nullptr) return;
    if (auto* t = entry->GetComponent<engine::Text>())
        t->text = Label3d(TextOr(OtherName[static_cast<size_t>(s)]));
    entry->SetActive(true);
    ++pack3dPosi;
}

void AnimScript::Won3d(int s) {
    SetActive(OtherWonParticle3d[static_cast<size_t>(s)], true);
    Pose(Player3d[static_cast<size_t>(s)], engine::CharacterState::Win);
    MoveCamera(s);
}

void AnimScript::Chat3dShow(int s, const std::string& text, bool isPrivate) {
    if (Chat3d == nullptr) return;
    Chat3d->SetActive(true);
    if (engine::Text* t = FirstChildText(Chat3d)) {
        t->text = text;
        t->color = isPrivate ? engine::Color{1, 0.25f, 0.25f, 1} : engine::Color{1, 1, 1, 1};
    }
    if (from3dChat != nullptr)
        from3dChat->text = Label3d(TextOr(OtherName[static_cast<size_t>(s)]));
}

void AnimScript::EmptySeat3d(int s) {
    const auto i = static_cast<size_t>(s);
    SetActive(OtherWonParticle3d[i], false);
    SetActive(SideParticle3d[i], false);
    for (GameObject* card : AnimCardOP[i]) SetActive(card, false);
    Name3d(s, "");
    SetActive(Male3dObj[i], true);
    SetActive(Female3dObj[i], false);
    SetActive(Player3d[i], false);
}

void AnimScript::ClearLists3d() {
    pack3dPosi = 0;
    Card3dVal = 0;
    if (packed3d != nullptr)
        for (size_t n = 1; n < packed3d->childCount(); ++n) SetActive(packed3d->child(n), false);
    SetActive(packed3d, false);
    for (GameObject* entry : CardOther3D) SetActive(entry, false);
    SetActive(Card3DPar, false);
}

void AnimScript::ResetTable3d() {
    for (GameObject* p : OtherWonParticle3d) SetActive(p, false);
    MoveCamera(10);
    ClearLists3d();
    SetActive(OinfoObj, false);
    for (size_t i = 0; i < 4; ++i)
        if (Active(Player3d[i])) Pose(Player3d[i], engine::CharacterState::Seated);
}

void AnimScript::HideCards3d(int s) {
    for (GameObject* card : AnimCardOP[static_cast<size_t>(s)]) {
        SetActive(card, false);
        CardPicture(card, userAnim != nullptr ? userAnim->defaulCardImg.id : std::string());
    }
}

void AnimScript::SideEffect(int s, bool on) {
    if (s < 0 || s > 3) return;
    SetActive(SideParticle[static_cast<size_t>(s)], on);
    SetActive(SideParticle3d[static_cast<size_t>(s)], on && Is3D());
}

// A seat's tags (name plate, pack sign) that a shown panel or bubble of the 3D table would
// cover are not shown at all.
bool AnimScript::UnderPanel3d(GameObject& tags) const {
    // Hidden tags do not follow their character: placed now, where they would show.
    if (auto* anchor = tags.GetComponent<Anchor3d>()) anchor->Place();
    for (GameObject* tag : tags.children()) {
        if (!tag->activeSelf()) continue;
        const engine::RectTransform r = tag->WorldRect();
        for (GameObject* panel :
             {OinfoObj, Card3DPar, packed3d, Chat3d, TableInfoObj3d, TipMsgObj_3d})
            if (Active(panel) && Overlap(r, panel->WorldRect())) return true;
        for (GameObject* panel : Covering3d)
            if (Active(panel) && Overlap(r, panel->WorldRect())) return true;
    }
    return false;
}

// The dealer's bubble opens to whichever side of her is clear of the chat bubble, or, when
// neither is, over it.
void AnimScript::PlaceTipBubble3d() {
    auto* anchor = TipMsgObj_3d != nullptr ? TipMsgObj_3d->GetComponent<Anchor3d>() : nullptr;
    if (anchor == nullptr || !Active(TipMsgObj_3d)) return;
    anchor->nudgeY = 0;
    anchor->dx = std::abs(anchor->dx);
    anchor->Place();
    if (!Active(Chat3d)) return;
    const engine::RectTransform chat = Chat3d->WorldRect();
    if (!Overlap(TipMsgObj_3d->WorldRect(), chat)) return;
    anchor->dx = -anchor->dx;
    anchor->Place();
    const engine::RectTransform tip = TipMsgObj_3d->WorldRect();
    if (!Overlap(tip, chat)) return;
    anchor->nudgeY = chat.y - 2 - (tip.y + tip.h);
    anchor->Place();
}

// The labels follow the names as they reach the room, like the 2D seats' names. The seat the
// camera stands behind shows no tags: its player is in the information panel (and the user's
// own sign shows only from the other seats).
void AnimScript::Update3d() {
    // An empty pot shows no empty box over the felt; the panel stays up for its amount.
    if (BootAmt3d != nullptr && Table3dChipTxt != nullptr) {
        const float alpha = Table3dChipTxt->text.empty() ? 0.0f : 1.0f;
        for (auto* img : BootAmt3d->GetComponentsInChildren<engine::Image>())
            if (img->color.a != alpha) img->color.a = alpha;
    }
    for (size_t i = 0; i < 4; ++i) {
        engine::Text* label = OtherName3d[i];
        if (label == nullptr || OtherName[i] == nullptr || !Active(Player3d[i])) continue;
        const std::string cut = Label3d(OtherName[i]->text);
        if (cut != label->text) Name3d(static_cast<int>(i), OtherName[i]->text);
        if (engine::Text* chips = OtherChips3d[i]) {
            const bool known = OtherChips[i] != nullptr && OtherChips[i]->gameObject().activeSelf();
            const std::string text = known ? OtherChips[i]->text : std::string();
            if (chips->text != text) chips->text = text;
        }
    }
    if (UserName3d != nullptr && userAnim != nullptr) {
        const std::string name = Label3d(TextOr(userAnim->Myname3d));
        if (UserName3d->text != name) UserName3d->text = name;
        const std::string chips = TextOr(userAnim->userCash3d);
        if (UserChips3d != nullptr && UserChips3d->text != chips) UserChips3d->text = chips;
        SetActive(UserName3d->gameObject().parent(), Active(userAnim->user3d) && !name.empty());
    }
}

void AnimScript::LayoutTags3d() {
    if (!Is3D()) return;
    auto* mover = camObj != nullptr ? camObj->GetComponent<MoveSmooth>() : nullptr;
    const int behind = mover != nullptr ? CameraPlace(*mover) : -1;
    // Each seat's tags, the user's last: shown unless the camera stands there, kept off each
    // other and the fixed UI, and not where a panel would cover them. Decided before any is
    // shown or hidden, so none flickers on and off within the frame.
    std::vector<GameObject*> all, tags;
    for (size_t i = 0; i < 4; ++i) {
        GameObject* plate =
            OtherName3d[i] != nullptr ? OtherName3d[i]->gameObject().parent() : nullptr;
        GameObject* t = plate != nullptr ? plate->parent() : nullptr;
        if (t == nullptr) continue;
        all.push_back(t);
        if (static_cast<int>(i) != behind) tags.push_back(t);
    }
    if (UserName3d != nullptr) {
        GameObject* t = UserName3d->gameObject().parent()->parent();
        all.push_back(t);
        if (behind != 10) tags.push_back(t);
    }
    PlaceTipBubble3d();
    std::vector<engine::RectTransform> fixed;
    for (GameObject* f : FixedUi3d)
        if (Active(f)) fixed.push_back(f->WorldRect());
    // The pot's box is up but clear while the pot is empty.
    if (Active(BootAmt3d) && Table3dChipTxt != nullptr && !Table3dChipTxt->text.empty())
        fixed.push_back(BootAmt3d->WorldRect());
    const std::vector<GameObject*> hidden = SpreadTags(tags, fixed);
    // The glows of the seat behind the camera go with its tags (their node, not the glows'
    // own state, which the round keeps).
    for (size_t i = 0; i < 4; ++i) {
        GameObject* glows =
            OtherWonParticle3d[i] != nullptr ? OtherWonParticle3d[i]->parent() : nullptr;
        if (glows != nullptr && glows != View3DObjCanvas)
            SetActive(glows, static_cast<int>(i) != behind);
    }
    for (GameObject* t : all) {
        const bool shown = std::find(tags.begin(), tags.end(), t) != tags.end() &&
                           std::find(hidden.begin(), hidden.end(), t) == hidden.end() &&
                           !UnderPanel3d(*t);
        SetActive(t, shown);
    }
}

// The place the camera stands at or is passing (a seat 0 to 3, or 10), or -1 between places.
int AnimScript::CameraPlace(const MoveSmooth& mover) const {
    if (!mover.isstartPosi) return mover.current_posi;
    // Near enough that the seat's character fills the foot of the picture.
    constexpr float kNear = 20.0f;
    const engine::Vec3 at = camObj->transform.position();
    for (int code : {10, 0, 1, 2, 3})
        if (const GameObject* a = mover.Anchor(code);
            a != nullptr && engine::Length(a->transform.position() - at) < kNear)
            return code;
    return -1;
}

}  // namespace tp
