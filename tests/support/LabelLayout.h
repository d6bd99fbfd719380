// What a player reads has to sit where it belongs. For every label shown in the active
// scene, its words are measured in the game's own font (as the renderer draws them: shrunk
// to their rectangle when too wide) and placed in their rectangle by its alignment, where
// the animators of it and its parents have moved it at this moment; then
//   - the words stay on the 1280x720 canvas and inside their box (the nearest panel, button,
//     frame or bubble under them), clear of the box's left and right edges by a margin;
//   - the words are not squeezed to less than four fifths of their size to fit;
//   - no words lie over a card on the table (words in flight too; a card being dealt does
//     not count until it lies).
// What lies under a dimmed cover over the whole screen (a dialog's backdrop) is not read, so
// it is not checked and its cards do not count.
// Checked on the UI model's rectangles; fonts from sdl::Fonts (needs TTF_Init).
#pragma once

#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "platform/sdl/Fonts.h"

namespace tp::testsupport {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const Box& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

inline Box BoxOf(const engine::RectTransform& r) {
    return {r.x, r.y, r.w, r.h};
}

// Where an object is drawn now: its rectangle moved by the poses of its animators and its
// parents', and how opaque those leave it.
struct Drawn {
    Box box;
    float alpha = 1.0f;
};
inline Drawn DrawnOf(engine::GameObject* o) {
    Drawn d{BoxOf(o->WorldRect()), 1.0f};
    for (engine::GameObject* p = o; p != nullptr; p = p->parent())
        if (auto* anim = p->GetComponent<engine::Animator>();
            anim != nullptr && anim->isActiveAndEnabled()) {
            const engine::AnimPose pose = anim->pose();
            d.box.x += pose.dx;
            d.box.y += pose.dy;
            d.alpha *= pose.alpha;
        }
    return d;
}

// The pictures a label may sit in: panel and button skins, frames, bubbles and covers.
inline bool IsBoxPicture(const engine::Image& img) {
    const std::string& id = img.sprite.id;
    return id.empty() || id == art::kPanel || id == art::kPanelDark || id == art::kSeatFrame ||
           id == art::kBubble || id == art::kChatBubble || id == art::kPackMark ||
           id.rfind("button_", 0) == 0;
}

inline bool IsCard(const engine::Image& img) {
    return img.sprite.id.rfind("card_", 0) == 0;
}

// Where the words of a label are drawn, and how much they were shrunk to fit.
struct Words {
    Box box;
    float fit = 1.0f;
};

inline Words MeasureWords(sdl::Fonts& fonts, const engine::Text& t, const Box& rect) {
    Words out;
    TTF_Font* font = fonts.Get(t.fontSize, t.bold);
    if (font == nullptr) return out;
    int w = 0, h = 0;
    if (t.wrap) {
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), SDL_Color{255, 255, 255, 255},
                                           static_cast<Uint32>(std::max(1.0f, rect.w)));
        if (s != nullptr) {
            w = s->w;
            h = s->h;
            SDL_FreeSurface(s);
        }
    } else {
        TTF_SizeUTF8(font, t.text.c_str(), &w, &h);
    }
    float ew = static_cast<float>(w), eh = static_cast<float>(h);
    if (!t.wrap && rect.w > 0 && ew > rect.w) out.fit = rect.w / ew;
    if (rect.h > 0 && eh > rect.h * 1.25f) out.fit = std::min(out.fit, rect.h * 1.25f / eh);
    ew *= out.fit;
    eh *= out.fit;
    const float x = t.align == engine::Text::Align::Left    ? rect.x
                    : t.align == engine::Text::Align::Right ? rect.x + rect.w - ew
                                                            : rect.x + (rect.w - ew) / 2;
    out.box = {x, rect.y + (rect.h - eh) / 2, ew, eh};
    return out;
}

// The nearest box under an object, or the canvas.
inline Box BoxUnder(engine::GameObject* o, std::string* name, engine::GameObject** box) {
    for (engine::GameObject* p = o->parent(); p != nullptr; p = p->parent()) {
        auto* img = p->GetComponent<engine::Image>();
        if (img != nullptr && IsBoxPicture(*img)) {
            *name = p->name();
            *box = p;
            return DrawnOf(p).box;
        }
    }
    *name = "the canvas";
    *box = nullptr;
    return {0, 0, 1280, 720};
}

// Every fault on the screen as it stands, one line each ("<label> '<words>': <what>").
inline std::vector<std::string> LabelLayoutFaults(sdl::Fonts& fonts, float margin = 8.0f) {
    std::vector<std::string> faults;
    struct Card {
        engine::GameObject* obj;
        Box box;
    };
    std::vector<Card> cards;
    std::vector<engine::GameObject*> labels;
    const auto& all = engine::SceneManager::GetActiveScene().AllObjects();
    std::vector<const engine::GameObject*> covers;
    for (engine::GameObject* o : all) {
        const auto* img = o->GetComponent<engine::Image>();
        const auto r = o->WorldRect();
        if (o->activeInHierarchy() && img != nullptr && img->sprite.id.empty() &&
            img->raycastTarget && r.x <= 0 && r.y <= 0 && r.w >= 1280 && r.h >= 720)
            covers.push_back(o);
    }
    const auto behindACover = [&covers](const engine::GameObject* o) {
        return std::any_of(covers.begin(), covers.end(), [o](const engine::GameObject* c) {
            return c != o && engine::DrawnOver(c, o);
        });
    };
    for (engine::GameObject* o : all) {
        if (!o->activeInHierarchy() || behindACover(o)) continue;
        // A card counts where it lies, not while it is dealt across the table.
        if (auto* img = o->GetComponent<engine::Image>(); img != nullptr && IsCard(*img))
            if (const Drawn d = DrawnOf(o); d.alpha * img->color.a > 0.1f &&
                                            d.box.x == o->WorldRect().x &&
                                            d.box.y == o->WorldRect().y)
                cards.push_back({o, d.box});
        if (auto* t = o->GetComponent<engine::Text>(); t != nullptr && !t->text.empty())
            labels.push_back(o);
    }
    const Box canvas{0, 0, 1280, 720};
    for (engine::GameObject* o : labels) {
        const engine::Text& t = *o->GetComponent<engine::Text>();
        const Drawn drawn = DrawnOf(o);
        if (drawn.alpha * t.color.a <= 0.1f) continue;  // faded out: nothing to read
        const Words words = MeasureWords(fonts, t, drawn.box);
        const Box& e = words.box;
        const std::string who = o->name() + " '" + t.text + "': ";
        std::string boxName;
        engine::GameObject* boxObj = nullptr;
        const Box box = BoxUnder(o, &boxName, &boxObj);
        const float eps = 0.5f;
        if (e.x < canvas.x - eps || e.y < canvas.y - eps || e.x + e.w > canvas.w + eps ||
            e.y + e.h > canvas.h + eps)
            faults.push_back(who + "off the canvas");
        if (e.y < box.y - eps || e.y + e.h > box.y + box.h + eps)
            faults.push_back(who + "out of " + boxName + " (top or bottom)");
        if (e.x < box.x + margin - eps || e.x + e.w > box.x + box.w - margin + eps)
            faults.push_back(who + "closer than " + std::to_string(static_cast<int>(margin)) +
                             " px to the edge of " + boxName);
        if (words.fit < 0.8f)
            faults.push_back(who + "squeezed to " +
                             std::to_string(static_cast<int>(words.fit * 100)) + "% to fit");
        for (const Card& card : cards) {
            // A card under the panel the words are on is covered by it (the deck under the
            // table information).
            const bool covered = boxObj != nullptr && engine::DrawnOver(boxObj, card.obj);
            if (e.Overlaps(card.box) && !covered)
                faults.push_back(who + "over the card " + card.obj->name());
        }
    }
    return faults;
}

// The game's fonts for one test (TTF_Init and TTF_Quit around them).
class GameFonts {
public:
    GameFonts() {
        ok_ = TTF_Init() == 0;
        std::string error;
        if (ok_) ok_ = fonts_.Open("", error);
    }
    ~GameFonts() {
        fonts_.Close();
        TTF_Quit();
    }
    GameFonts(const GameFonts&) = delete;
    GameFonts& operator=(const GameFonts&) = delete;
    bool ok() const { return ok_; }
    sdl::Fonts& fonts() { return fonts_; }

private:
    bool ok_ = false;
    sdl::Fonts fonts_;
};

inline std::string FaultLines(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& f : faults) out += "\n  " + f;
    return out;
}

}  // namespace tp::testsupport

// Every label of the screen as it stands is laid out well; `where` names the moment.
#define EXPECT_LABELS_LAID_OUT(fonts, where)                                                 \
    do {                                                                                     \
        const auto tpFaults = ::tp::testsupport::LabelLayoutFaults(fonts);                   \
        EXPECT_TRUE(tpFaults.empty()) << (where) << ::tp::testsupport::FaultLines(tpFaults); \
    } while (0)
