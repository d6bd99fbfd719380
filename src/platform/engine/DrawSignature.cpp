/*
 * Folds what each drawn object would show into a number and works out the canvas area it can
 * touch. AddNode derives an object's alpha, pose and placement from its parent's, folds them with
 * its enabled components and hands the results to its children, so a parent's move or fade shows
 * in its descendants. ChangedArea compares two such lists and joins the old and new areas of the
 * nodes that differ. Whatever else a back end comes to read must be folded here too, or a change
 * to it goes unseen.
 */
#include "platform/engine/DrawSignature.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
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
    // The length goes in first so neighbouring strings cannot trade characters: "ab" then "c"
    // folds differently from "a" then "bc".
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
    void Add(const Affine& m) {
        for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) Add(v);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// Tags keep one component's fields from passing for another's.
enum Tag : uint64_t {
    kImage = 1,
    kText,
    kButton,
    kSlider,
    kField,
    kGroup,
    kAnim,
    kMesh,
    kCamera,
    kParticles
};

// CanvasGroup and Animator have no branch: their effect reaches the fold through the alpha and
// placement that AddNode adds.
void AddComponent(Fold& f, const Component& c, double realTime) {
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
        // The clock counts only while the field has focus, so a caret that is not shown causes no
        // redraws.
        if (in->focused) f.Add(InputField::CaretShown(realTime));
    } else if (auto* mr = dynamic_cast<const MeshRenderer*>(&c)) {
        f.Add(uint64_t{kMesh});
        // The mesh counts by its address, not by its vertices.
        f.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mr->mesh.get())));
        if (const Material* m = mr->material.get()) {
            f.Add(m->color);
            f.Add(m->texture);
            f.Add(static_cast<int>(m->mode));
            f.Add(m->doubleSided);
            f.Add(m->unlit);
        }
        f.Add(mr->isStatic);
    } else if (auto* ps = dynamic_cast<const ParticleSystem*>(&c)) {
        f.Add(uint64_t{kParticles});
        f.Add(ps->sprite.id);
        f.Add(static_cast<int>(ps->particles().size()));
        for (const Particle& p : ps->particles()) {
            f.Add(p.x);
            f.Add(p.y);
            f.Add(p.age);
        }
    } else if (auto* cam = dynamic_cast<const Camera*>(&c)) {
        f.Add(uint64_t{kCamera});
        for (float v : {cam->fieldOfView, cam->nearClip, cam->farClip, cam->viewportX,
                        cam->viewportY, cam->viewportW, cam->viewportH, cam->depth})
            f.Add(v);
        f.Add(cam->clearColor);
        f.Add(cam->clear);
    }
}

// A 3D object can land anywhere on the canvas: where it lies in the world counts, and a
// change redraws the whole picture.
bool Adds3d(const GameObject& obj, Fold& f) {
    bool any = false;
    for (const auto& c : obj.components())
        if (c->enabled() &&
            (dynamic_cast<const MeshRenderer*>(c.get()) || dynamic_cast<const Camera*>(c.get())))
            any = true;
    if (any)
        for (float v : obj.transform.localToWorld().m) f.Add(v);
    return any;
}

// Particles fly out of their object's rect: a change to them redraws the whole picture.
bool AddsParticles(const GameObject& obj) {
    for (const auto& c : obj.components())
        if (c->enabled() && dynamic_cast<const ParticleSystem*>(c.get())) return true;
    return false;
}

// The node's alpha and scale as the back end works them out, to skip what it skips.
struct Look {
    float alpha = 1, scale = 1;
    AnimPose pose;
};

// Several animators on one object combine: offsets and rotations add up, scales and alphas
// multiply. Each group's alpha is clamped by itself, the animators' only as a product at the end.
Look LookOf(const GameObject& obj, float parentAlpha) {
    Look l;
    l.alpha = parentAlpha;
    bool pressed = false;
    for (const auto& c : obj.components()) {
        if (!c->enabled()) continue;
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
            l.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        } else if (auto* a = dynamic_cast<const Animator*>(c.get())) {
            const AnimPose p = a->pose();
            l.pose.dx += p.dx;
            l.pose.dy += p.dy;
            l.pose.scale *= p.scale;
            l.pose.alpha *= p.alpha;
            l.pose.rotation += p.rotation;
        } else if (auto* b = dynamic_cast<const Button*>(c.get()); b && !pressed) {
            pressed = b->heldDown && b->interactable;
        }
    }
    l.alpha *= std::clamp(l.pose.alpha, 0.0f, 1.0f);
    // A pressed button shrinks its object once, however many buttons it carries: scale 1 with a
    // pose scale of 0.5 gives 0.47.
    l.scale = obj.rect.scale * l.pose.scale * (pressed ? 0.94f : 1.0f);
    return l;
}

// Drawn text may stand a little over its rect (it is fitted to 1.25 times the height) and a
// slider's knob over the track's ends: every object's area gets room for that.
constexpr float kSpill = 0.25f, kSpillPixels = 26.0f;

// Adds the object before its children, which gives the draw order, and passes down its map, alpha
// and disabled state.
void AddNode(std::vector<DrawnNode>& out, const GameObject& obj, const Affine& parent,
             float parentAlpha, bool parentDisabled, int depth, double realTime) {
    if (!obj.activeSelf() || obj.destroyed()) return;
    const Look look = LookOf(obj, parentAlpha);
    // Returning here drops the whole subtree: a group at 0.04 under another at 0.04 leaves 0.0016,
    // below the limit of 0.002.
    if (DrawsNothing(look.alpha, look.scale)) return;
    bool disabled = parentDisabled;
    // An enabled button that is not interactable marks its descendants too, so the fold of its
    // label changes with it.
    for (const auto& c : obj.components())
        if (auto* b = dynamic_cast<const Button*>(c.get()); b && c->enabled() && !b->interactable)
            disabled = true;
    const RectTransform& r = obj.rect;
    const Affine m = Affine::Place(parent, r, look.pose.dx, look.pose.dy, look.scale,
                                   r.rotation + look.pose.rotation);
    Fold f;
    f.Add(m);
    f.Add(r.w);
    f.Add(r.h);
    f.Add(look.alpha);
    f.Add(disabled);
    for (const auto& c : obj.components())
        if (c->enabled()) AddComponent(f, *c, realTime);
    // Must run before f.value() is read, because Adds3d also folds the world matrix. It stands
    // first so that particles on the same object cannot cause it to be skipped.
    const bool wholeCanvas = Adds3d(obj, f) || AddsParticles(obj);
    DrawnNode n{&obj, depth, f.value()};
    // A rect of 200 by 40 gets 200 * 0.25 + 26 = 76 at each side and 40 * 0.25 + 26 = 36 above and
    // below.
    const float px = std::fabs(r.w) * kSpill + kSpillPixels,
                py = std::fabs(r.h) * kSpill + kSpillPixels;
    // Starts inside out so the first corner sets the bounds. All four corners are mapped, as a
    // turned rect can have its extremes at any of them.
    n.x0 = n.y0 = 1e30f;
    n.x1 = n.y1 = -1e30f;
    for (float cx : {-px, r.w + px})
        for (float cy : {-py, r.h + py}) {
            n.x0 = std::min(n.x0, m.X(cx, cy));
            n.x1 = std::max(n.x1, m.X(cx, cy));
            n.y0 = std::min(n.y0, m.Y(cx, cy));
            n.y1 = std::max(n.y1, m.Y(cx, cy));
        }
    if (wholeCanvas) {
        // Widened, not replaced: an object reaching past the canvas keeps its larger area.
        n.x0 = std::min(n.x0, 0.0f);
        n.y0 = std::min(n.y0, 0.0f);
        n.x1 = std::max(n.x1, kCanvasWidth);
        n.y1 = std::max(n.y1, kCanvasHeight);
    }
    out.push_back(n);
    for (const GameObject* ch : obj.children())
        AddNode(out, *ch, m, look.alpha, disabled, depth + 1, realTime);
}

// Joins a node's bounds to the area, kept as position and size. While any is false the old area is
// ignored, or its zero origin would be pulled in. Bounds 100 to 150, then 300 to 320, give x 100
// and width 220.
void Grow(RectTransform& area, bool& any, const DrawnNode& n) {
    const float x0 = any ? std::min(area.x, n.x0) : n.x0, y0 = any ? std::min(area.y, n.y0) : n.y0;
    const float x1 = any ? std::max(area.x + area.w, n.x1) : n.x1,
                y1 = any ? std::max(area.y + area.h, n.y1) : n.y1;
    area = {x0, y0, x1 - x0, y1 - y0};
    any = true;
}

}  // namespace

std::vector<DrawnNode> DrawList(const std::vector<GameObject*>& roots, double realTime) {
    std::vector<DrawnNode> out;
    for (const GameObject* o : roots)
        if (o) AddNode(out, *o, Affine{}, 1.0f, false, 0, realTime);
    return out;
}

// On false the area may hold just part of the differences and is not to be used. Objects are
// compared by address and not followed, since the earlier list may name ones deleted in the
// meantime.
bool ChangedArea(const std::vector<DrawnNode>& before, const std::vector<DrawnNode>& after,
                 RectTransform& area) {
    if (before.size() != after.size()) return false;
    area = {};
    bool any = false;
    for (size_t i = 0; i < after.size(); ++i) {
        const DrawnNode &was = before[i], &is = after[i];
        if (was.object != is.object || was.depth != is.depth) return false;
        if (was == is) continue;
        // Both places count: the old one must be cleared of the object, the new one shows it.
        Grow(area, any, was);
        Grow(area, any, is);
    }
    return true;
}

}  // namespace tp::engine
