/*
 * Creates scene objects and fits them with pictures, text, buttons and animators. The larger
 * pieces are layered on the small ones: Node makes the object and its rectangle, Pic adds an image
 * to it, Button adds a listener and a caption to that, and Dialog combines a cover, a centred
 * panel and a show and hide animator. Positions are relative to the parent, so a child moves with
 * its panel. Pieces that start hidden are switched off as the last step, once their components and
 * children are in place.
 */
#include "scenes/UiBuilder.h"

#include <algorithm>
#include <utility>

#include "platform/art/ArtIds.h"
#include "platform/engine/Button.h"
#include "platform/engine/MenuPanel.h"
#include "profile/TipAnim.h"

namespace tp {

using engine::Animator;
using engine::AnimClip;
using namespace builder_names;

Color UiBuilder::CaptionColor(const std::string& skin) {
    // White on the light gold skin reads at about 2:1; dark ink reads at about 7:1.
    return skin == art::kButtonGold ? ui::kInkOnGold : ui::kWhite;
}

GameObject* UiBuilder::Node(const std::string& name, GameObject* parent, float x, float y, float w,
                            float h) {
    GameObject* obj = scene_.CreateObject(name, parent);
    obj->rect = {x, y, w, h};
    return obj;
}

Image& UiBuilder::Picture(GameObject* obj, const std::string& sprite, Color color) {
    Image& img = obj->AddComponent<Image>();
    img.sprite = engine::Sprite{sprite};
    img.color = color;
    return img;
}

GameObject* UiBuilder::Pic(const std::string& name, GameObject* parent, float x, float y, float w,
                           float h, const std::string& sprite, Color color) {
    GameObject* obj = Node(name, parent, x, y, w, h);
    Picture(obj, sprite, color);
    return obj;
}

Image& UiBuilder::Fill(GameObject* obj, const std::string& sprite, Image::FillMethod method,
                       Color color) {
    Image& img = Picture(obj, sprite, color);
    img.fillMethod = method;
    // A new image starts at zero here, so nothing of it is filled until other code raises
    // fillAmount.
    img.fillAmount = 0.0f;
    return img;
}

Text& UiBuilder::Label(GameObject* obj, const std::string& text, int size, Color color,
                       Text::Align align, bool bold) {
    Text& t = obj->AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.align = align;
    t.bold = bold;
    return t;
}

Text& UiBuilder::LabelNode(const std::string& name, GameObject* parent, float x, float y, float w,
                           float h, const std::string& text, int size, Color color,
                           Text::Align align, bool bold) {
    return Label(Node(name, parent, x, y, w, h), text, size, color, align, bold);
}

Text& UiBuilder::Caption(const std::string& name, GameObject* button, float w, float h,
                         const std::string& text, int size, Color color, bool twoLines) {
    // The inset is taken off both sides: on a button 200 wide the text starts at 10 and is 180
    // wide. A button narrower than 20 gets width 0 rather than a negative one.
    Text& t = LabelNode(name, button, kCaptionInset, 0, std::max(0.0f, w - 2 * kCaptionInset), h,
                        text, size, color, Text::Align::Center, true);
    t.wrap = twoLines;
    return t;
}

Text* UiBuilder::CaptionOf(GameObject* button) const {
    // The lookup rebuilds the name that Button gave the caption, so it depends on the same
    // captionSuffix_ and on the button keeping its name. A null button or one without a caption
    // gives nullptr.
    GameObject* caption =
        button != nullptr ? button->FindChild(button->name() + captionSuffix_) : nullptr;
    return caption != nullptr ? caption->GetComponent<Text>() : nullptr;
}

GameObject* UiBuilder::Button(const std::string& name, GameObject* parent, float x, float y,
                              float w, float h, const std::string& skin, const std::string& caption,
                              int size, std::function<void()> fn) {
    GameObject* obj = Pic(name, parent, x, y, w, h, skin);
    obj->AddComponent<engine::Button>().AddListener(std::move(fn));
    if (!caption.empty())
        Caption(name + captionSuffix_, obj, w, h, caption, size, CaptionColor(skin));
    return obj;
}

GameObject* UiBuilder::IconButton(const std::string& name, GameObject* parent, float x, float y,
                                  float size, const std::string& icon, std::function<void()> fn) {
    GameObject* obj =
        Button(name, parent, x, y, size, size, art::kButtonGrey, "", 0, std::move(fn));
    // The icon takes the middle 60 percent of the button: at size 60 it sits at (12, 12) and is 36
    // x 36.
    Pic(name + "Icon", obj, size * 0.2f, size * 0.2f, size * 0.6f, size * 0.6f, icon);
    return obj;
}

GameObject* UiBuilder::Cover(const std::string& name, GameObject* parent, float x, float y, float w,
                             float h, Color color) {
    GameObject* obj = Node(name, parent, x, y, w, h);
    // The image has to be a raycast target, or taps would reach the objects behind the cover.
    Picture(obj, "", color).raycastTarget = true;
    return obj;
}

GameObject* UiBuilder::Cover(const std::string& name, GameObject* parent) {
    return Cover(name, parent, 0, 0, ui::kScreenW, ui::kScreenH, ui::kDim);
}

Text& UiBuilder::Title(const std::string& name, GameObject* panel, float panelW,
                       const std::string& text) {
    return LabelNode(name, panel, 0, 16, panelW, 48, text, 34, ui::kGold, Text::Align::Center,
                     true);
}

GameObject* UiBuilder::CentredPanel(const std::string& name, GameObject* parent, float w, float h,
                                    const std::string& titleName, const std::string& title) {
    // Half of the space left over goes on each side: a 600 x 400 panel on the 1280 x 720 canvas
    // lands at (340, 160).
    GameObject* panel =
        Pic(name, parent, (ui::kScreenW - w) / 2, (ui::kScreenH - h) / 2, w, h, art::kPanel);
    if (!title.empty()) Title(titleName, panel, w, title);
    return panel;
}

GameObject* UiBuilder::Dialog(const std::string& name, GameObject* parent, float w, float h,
                              const std::string& title, GameObject** panelOut) {
    // The cover sits at its parent's origin with the size of the screen, so the panel's
    // screen-centred position is also right inside it. The animator goes on the cover, and the
    // panel is shown and hidden along with it as its child.
    GameObject* back = Cover(name, parent);
    GameObject* panel = CentredPanel(name + "Panel", back, w, h, name + "Title", title);
    MenuPanelAnim(back, AnimEffect::FadeIn, AnimEffect::FadeOut);
    if (panelOut) *panelOut = panel;
    return back;
}

AnimClip UiBuilder::Clip(const std::string& name, float length, AnimEffect effect, bool loop) {
    AnimClip c;
    c.name = name;
    c.length = length;
    c.effect = effect;
    c.loop = loop;
    return c;
}

AnimClip UiBuilder::MoveFrom(const std::string& name, float length, float fromX, float fromY) {
    AnimClip c = Clip(name, length, AnimEffect::MoveFrom);
    c.fromX = fromX;
    c.fromY = fromY;
    return c;
}

Animator& UiBuilder::ShowHide(GameObject* obj, const std::string& param, AnimEffect in,
                              AnimEffect out, float length) {
    auto& anim = obj->AddComponent<Animator>();
    // Only the two states are added here; the caller sets param to 1 or 0 to choose one.
    anim.AddState(param, 1, Clip(param + "In", length, in));
    anim.AddState(param, 0, Clip(param + "Out", length, out));
    return anim;
}

void UiBuilder::MenuPanelAnim(GameObject* obj, AnimEffect in, AnimEffect out, bool startHidden) {
    auto& anim = obj->AddComponent<Animator>();
    const AnimClip show = Clip("show", 0.2f, in);
    const AnimClip hide = Clip("hide", 0.15f, out);
    anim.AddState("Show", 1, show);
    anim.AddState("Show", 0, hide);
    // The panel's hide time is read from the hide clip, so changing the clip's length keeps the
    // two equal.
    obj->AddComponent<engine::MenuPanel>().hideSeconds = hide.length;
    // Hiding comes after both components are added, and it switches the object off directly,
    // without playing the hide clip.
    if (startHidden) obj->SetActive(false);
}

void UiBuilder::Spinner(GameObject* obj, const std::string& param) {
    auto& anim = obj->AddComponent<Animator>();
    anim.AddState(param, 1, Clip("spin", 1.0f, AnimEffect::Spin, true));
    // The integer is set once the state for 1 exists, so the looping clip is chosen without any
    // further call by the scene.
    anim.SetInteger(param, 1);
}

GameObject* UiBuilder::Highlight(const std::string& name, GameObject* parent, float x, float y,
                                 float w, float h, const std::string& sprite) {
    GameObject* obj = Pic(name, parent, x, y, w, h, sprite);
    auto& anim = obj->AddComponent<Animator>();
    anim.AddState("glow", 1, Clip("pulse", 1.2f, AnimEffect::Pulse, true));
    anim.SetInteger("glow", 1);
    // The pulse is already selected, so a caller only has to switch the object on and off.
    obj->SetActive(false);
    return obj;
}

GameObject* UiBuilder::TipChip(GameObject* parent, float x, float y, float fromX, float fromY) {
    GameObject* chip = Pic("TipObj", parent, x, y, 36, 36, art::kChip);
    // The chip is 36 wide, so the amount starts 6 to its right and lies outside the chip's own
    // rectangle.
    LabelNode("TipAmount", chip, 42, 3, 100, 30, "", 20, kGold, engine::Text::Align::Left, true);
    auto& anim = chip->AddComponent<Animator>();
    anim.AddState("Tip", 1, TipAnim::Flight(fromX, fromY));
    // Value 0 uses a clip of zero length and no effect, which gives the animator a resting state
    // beside the flight.
    anim.AddState("Tip", 0, Clip("tipRest", 0.0f, AnimEffect::None));
    auto& tip = chip->AddComponent<TipAnim>();
    // The sound source lives on the chip itself, so TipAnim needs no audio object from the scene.
    tip.audio = &chip->AddComponent<engine::AudioSource>();
    tip.ChaalSound = {art::kSoundChips};
    chip->SetActive(false);
    return chip;
}

GameObject* UiBuilder::TurnClockBadge(const std::string& name, GameObject* parent, float x, float y,
                                      turn_ring::UserClock& clock, engine::AudioSource* audio) {
    GameObject* badge = Pic(name, parent, x, y, 60, 28, art::kPanelDark);
    // The clock is handed the badge and its label here, so it can drive both without looking them
    // up by name.
    clock.badge = badge;
    // The label leaves 8 free on each side: 8 + 44 + 8 fills the badge's width of 60.
    clock.label = &LabelNode(name + "Txt", badge, 8, 0, 44, 28, "", 20, ui::kWhite,
                             Text::Align::Center, true);
    clock.audio = audio;
    clock.tick = engine::AudioClip{art::kSoundClockTick};
    badge->SetActive(false);
    return badge;
}

Animator& UiBuilder::PackAnimator(GameObject* cards) {
    auto& anim = cards->AddComponent<Animator>();
    anim.AddState("packA", 1, Clip("packOut", 0.4f, AnimEffect::FadeOut));
    // The way back takes no time, unlike the 0.4 second fade out, so a new hand does not fade in.
    anim.AddState("packA", 0, Clip("packReset", 0.0f, AnimEffect::None));
    return anim;
}

}  // namespace tp
