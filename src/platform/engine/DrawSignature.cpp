#include "platform/engine/DrawSignature.h"

#include <bit>
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"

namespace tp::engine {

namespace {

// FNV-1a over the fields, 64 bits: cheap, and a collision (a change that leaves the number
// as it was) is out of reach for the few fields a frame changes.
class Fold {
public:
    void Add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xFF;
            h_ *= 1099511628211ull;
        }
    }
    void Add(float v) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 2)); }
    void Add(int v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void Add(const std::string& s) {
        Add(static_cast<uint64_t>(s.size()));
        for (unsigned char c : s) {
            h_ ^= c;
            h_ *= 1099511628211ull;
        }
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const RectTransform& r) {
        Add(r.x);
        Add(r.y);
        Add(r.w);
        Add(r.h);
        Add(r.scale);
        Add(r.rotation);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// Tags keep one component's fields from passing for another's.
enum Tag : uint64_t {
    kSkipped = 1,
    kNode,
    kEnd,
    kImage,
    kText,
    kButton,
    kSlider,
    kField,
    kGroup,
    kAnim
};

void AddComponent(Fold& f, const Component& c, const GameObject& obj, double realTime) {
    if (auto* im = dynamic_cast<const Image*>(&c)) {
        f.Add(uint64_t{kImage});
        f.Add(im->sprite.id);
        f.Add(im->color);
        f.Add(static_cast<int>(im->fillMethod));
        f.Add(im->fillAmount);
        f.Add(im->fillClockwise);
        f.Add(im->preserveAspect);
    } else if (auto* t = dynamic_cast<const Text*>(&c)) {
        f.Add(uint64_t{kText});
        f.Add(t->text);
        f.Add(t->fontSize);
        f.Add(t->color);
        f.Add(static_cast<int>(t->align));
        f.Add(t->bold);
        f.Add(t->wrap);
    } else if (auto* b = dynamic_cast<const Button*>(&c)) {
        f.Add(uint64_t{kButton});
        f.Add(b->interactable);
        f.Add(b->heldDown);
    } else if (auto* s = dynamic_cast<const Slider*>(&c)) {
        f.Add(uint64_t{kSlider});
        f.Add(s->interactable);
        f.Add(s->fraction());
    } else if (auto* in = dynamic_cast<const InputField*>(&c)) {
        f.Add(uint64_t{kField});
        f.Add(in->text());
        f.Add(in->placeholder);
        f.Add(in->interactable);
        f.Add(in->focused);
        if (in->focused) f.Add(InputField::CaretShown(realTime));
    } else if (auto* g = dynamic_cast<const CanvasGroup*>(&c)) {
        f.Add(uint64_t{kGroup});
        f.Add(g->alpha);
    } else if (auto* a = dynamic_cast<const Animator*>(&c)) {
        const AnimClip* clip = a->currentClip();
        if (!clip || clip->effect == AnimEffect::None) return;
        f.Add(uint64_t{kAnim});
        f.Add(static_cast<int>(clip->effect));
        f.Add(a->normalizedTime());
        f.Add(clip->fromX);
        f.Add(clip->fromY);
        // Slides run from the object's place on the canvas.
        f.Add(obj.WorldRect());
    }
}

void AddNode(Fold& f, const GameObject& obj, double realTime) {
    if (!obj.activeSelf() || obj.destroyed()) {
        f.Add(uint64_t{kSkipped});
        return;
    }
    f.Add(uint64_t{kNode});
    f.Add(obj.rect);
    for (const auto& c : obj.components())
        if (c->enabled()) AddComponent(f, *c, obj, realTime);
    for (const GameObject* ch : obj.children()) AddNode(f, *ch, realTime);
    f.Add(uint64_t{kEnd});
}

}  // namespace

uint64_t DrawSignature(const std::vector<GameObject*>& roots, double realTime) {
    Fold f;
    for (const GameObject* o : roots)
        if (o) AddNode(f, *o, realTime);
    return f.value();
}

}  // namespace tp::engine
