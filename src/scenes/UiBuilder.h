// The kit every scene file builds its objects with: an object at (x, y, w, h) in its
// parent's coordinates, pictures, labels, skinned buttons, dimmed covers and dialogs, and the
// animator clips the scenes share. Also the colours the scenes share, so one table and the
// next look alike. Thread rule: main thread, while a scene is being built.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "profile/TurnRing.h"

namespace tp {

namespace ui {

inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kGold{1.0f, 0.84f, 0.3f, 1};
// Behind a panel: the table shows through, but dimmed enough for the panel to stand out.
inline constexpr engine::Color kDim{0, 0, 0, 0.6f};
// Secondary text on the felt (status, captions).
inline constexpr engine::Color kSoft{0.85f, 0.9f, 0.85f, 1};
// Secondary text in the menu's dark panels.
inline constexpr engine::Color kSoftGrey{0.8f, 0.8f, 0.85f, 1};
inline constexpr engine::Color kSoftRed{1.0f, 0.55f, 0.5f, 1};
// Text on the light speech bubble.
inline constexpr engine::Color kInk{0.1f, 0.1f, 0.1f, 1};
// Captions on the gold button skin.
inline constexpr engine::Color kInkOnGold{0.29f, 0.15f, 0.02f, 1};
// The canvas every scene is laid out on.
inline constexpr float kScreenW = 1280.0f, kScreenH = 720.0f;

}  // namespace ui

// The engine's UI names the scene builders write with; a builder's namespace takes them with
// `using namespace builder_names`.
namespace builder_names {
using engine::AnimEffect;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Text;
using ui::kGold;
using ui::kSoft;
using ui::kSoftRed;
using ui::kWhite;
}  // namespace builder_names

class UiBuilder {
public:
    // captionSuffix names a button's caption object: the button's name plus it.
    explicit UiBuilder(engine::Scene& scene, std::string captionSuffix = "Txt")
        : scene_(scene), captionSuffix_(std::move(captionSuffix)) {}

    engine::GameObject* Node(const std::string& name, engine::GameObject* parent, float x, float y,
                             float w, float h);

    static engine::Image& Picture(engine::GameObject* obj, const std::string& sprite,
                                  engine::Color color = ui::kWhite);
    engine::GameObject* Pic(const std::string& name, engine::GameObject* parent, float x, float y,
                            float w, float h, const std::string& sprite,
                            engine::Color color = ui::kWhite);
    // A picture and a fill that starts empty (turn rings, the splash ring, the level bar).
    static engine::Image& Fill(engine::GameObject* obj, const std::string& sprite,
                               engine::Image::FillMethod method, engine::Color color = ui::kWhite);

    static engine::Text& Label(engine::GameObject* obj, const std::string& text, int size,
                               engine::Color color = ui::kWhite,
                               engine::Text::Align align = engine::Text::Align::Center,
                               bool bold = false);
    engine::Text& LabelNode(const std::string& name, engine::GameObject* parent, float x, float y,
                            float w, float h, const std::string& text, int size,
                            engine::Color color = ui::kWhite,
                            engine::Text::Align align = engine::Text::Align::Center,
                            bool bold = false);

    // A bold caption centred on a w x h button (or a picture that looks like one), kept
    // kCaptionInset from its sides so the words never touch its edges: a caption too wide
    // is drawn smaller, or on two lines when `twoLines` (two words one over the other).
    static constexpr float kCaptionInset = 10.0f;
    engine::Text& Caption(const std::string& name, engine::GameObject* button, float w, float h,
                          const std::string& text, int size, engine::Color color,
                          bool twoLines = false);
    // A skinned button with a centred bold caption (empty: none) that runs fn when pressed.
    engine::GameObject* Button(const std::string& name, engine::GameObject* parent, float x,
                               float y, float w, float h, const std::string& skin,
                               const std::string& caption, int size, std::function<void()> fn);
    // The caption of a button made by Button, or nullptr.
    engine::Text* CaptionOf(engine::GameObject* button) const;
    // The caption colour that reads on a skin.
    static engine::Color CaptionColor(const std::string& skin);
    // A round grey button whose icon says what it does.
    engine::GameObject* IconButton(const std::string& name, engine::GameObject* parent, float x,
                                   float y, float size, const std::string& icon,
                                   std::function<void()> fn);

    // A backdrop that takes the taps meant for what lies behind it.
    engine::GameObject* Cover(const std::string& name, engine::GameObject* parent, float x, float y,
                              float w, float h, engine::Color color);
    // The same over the whole screen, dimmed.
    engine::GameObject* Cover(const std::string& name, engine::GameObject* parent);
    // A panel's heading: gold, centred along its top.
    engine::Text& Title(const std::string& name, engine::GameObject* panel, float panelW,
                        const std::string& text);
    // A panel centred on the screen (parent at the screen's origin), with a heading unless
    // title is empty.
    engine::GameObject* CentredPanel(const std::string& name, engine::GameObject* parent, float w,
                                     float h, const std::string& titleName,
                                     const std::string& title);
    // A dimmed full-screen cover holding a centred panel with an optional title, shown and
    // hidden as a menu panel; starts hidden.
    engine::GameObject* Dialog(const std::string& name, engine::GameObject* parent, float w,
                               float h, const std::string& title, engine::GameObject** panelOut);

    static engine::AnimClip Clip(const std::string& name, float length, engine::AnimEffect effect,
                                 bool loop = false);
    static engine::AnimClip MoveFrom(const std::string& name, float length, float fromX,
                                     float fromY);
    // Shown by param 1, hidden by param 0, with the clips param + "In" and param + "Out".
    static engine::Animator& ShowHide(engine::GameObject* obj, const std::string& param,
                                      engine::AnimEffect in, engine::AnimEffect out,
                                      float length = 0.25f);
    // A menu panel shown and hidden through the integer "Show"; startHidden hides it now.
    static void MenuPanelAnim(engine::GameObject* obj, engine::AnimEffect in,
                              engine::AnimEffect out, bool startHidden = true);
    // Turns for as long as it shows.
    static void Spinner(engine::GameObject* obj, const std::string& param = "Spin");
    // A glow that pulses while it shows; starts hidden.
    engine::GameObject* Highlight(const std::string& name, engine::GameObject* parent, float x,
                                  float y, float w, float h, const std::string& sprite);
    // The tip chip "TipObj" at (x, y) with its amount label "TipAmount": hidden until a tip,
    // then flies in from (fromX, fromY) off its place, with the chips sound, and hides again.
    engine::GameObject* TipChip(engine::GameObject* parent, float x, float y, float fromX,
                                float fromY);
    // The badge beside the user's turn ring with the seconds left (its label is name + "Txt"),
    // handed to the ring's clock with the tick it plays through audio; starts hidden.
    engine::GameObject* TurnClockBadge(const std::string& name, engine::GameObject* parent, float x,
                                       float y, turn_ring::UserClock& clock,
                                       engine::AudioSource* audio);
    // "packA" 1 fades a hand out, 0 brings it back.
    static engine::Animator& PackAnimator(engine::GameObject* cards);

    // Creates the component on an object kept inactive until its fields are set, so Awake
    // and Start see the finished scene.
    template <class T>
    static T& Deferred(engine::GameObject* obj) {
        obj->SetActive(false);
        return obj->AddComponent<T>();
    }

private:
    engine::Scene& scene_;
    std::string captionSuffix_;
};

}  // namespace tp
