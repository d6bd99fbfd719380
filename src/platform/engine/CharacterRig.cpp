/*
 * Poses a jointed figure from named clips of joint rotations. BuildCharacterRig creates the bones,
 * registers them with the rig and gives the Animator one state for each clip; from then on the
 * Animator chooses the clip and the time, and Update samples that clip onto the joints. The two
 * sides are tied together only by clip name. Each pose is worked out from the stored rest pose, so
 * nothing carries over from one frame to the next.
 */
#include "platform/engine/CharacterRig.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

namespace tp::engine {

namespace {

// Expects keys in ascending time, as AddClip leaves them. Before the first key and after the last
// the end pose holds, so a single key is a constant pose; no keys give no turn.
Quat SampleTrack(const std::vector<JointKey>& keys, float t) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return Quat::Euler(keys.front().degrees);
    for (size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key not earlier than t. Two keys at one time therefore make a jump:
        // at that time the first applies, and just after it blending starts from the second.
        if (t > keys[i].time) continue;
        const JointKey &a = keys[i - 1], &b = keys[i];
        const float span = b.time - a.time;
        // For keys at 0 and 1.8, t 0.9 gives k 0.5, halfway between the two poses.
        const float k = span > 0 ? (t - a.time) / span : 1.0f;
        return Slerp(Quat::Euler(a.degrees), Quat::Euler(b.degrees), k);
    }
    return Quat::Euler(keys.back().degrees);
}

// Same search as SampleTrack, but for offsets, which are blended linearly.
Vec3 SampleRoot(const std::vector<RootKey>& keys, float t) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().offset;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const float span = keys[i].time - keys[i - 1].time;
        return Lerp(keys[i - 1].offset, keys[i].offset,
                    span > 0 ? (t - keys[i - 1].time) / span : 1.0f);
    }
    return keys.back().offset;
}

}  // namespace

// The joint's current local place and rotation become its rest pose, so set them before this call.
// The first joint added is the one that Sample moves as well as turns. names_ and joints_ share
// indexes and must grow together.
void CharacterRig::AddJoint(const std::string& name, GameObject& joint) {
    names_.push_back(name);
    joints_.push_back({&joint, joint.transform.localRotation(), joint.transform.localPosition()});
}

GameObject* CharacterRig::joint(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return joints_[i].object;
    return nullptr;
}

// Sorting here lets the samplers walk the keys in order; being stable, it keeps keys of equal time
// in the order given.
void CharacterRig::AddClip(RigClip c) {
    for (auto& track : c.tracks)
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const JointKey& a, const JointKey& b) { return a.time < b.time; });
    std::stable_sort(c.root.begin(), c.root.end(),
                     [](const RootKey& a, const RootKey& b) { return a.time < b.time; });
    clips_.push_back(std::move(c));
}

const RigClip* CharacterRig::clip(const std::string& name) const {
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

// An unknown clip name puts the joints back in their rest pose.
void CharacterRig::Sample(const std::string& clipName, float t) {
    const RigClip* c = clip(clipName);
    // Wraps the time of a loop: at length 3, t 7 samples 1. Negative times count as 0, since fmod
    // would keep their sign.
    if (c && c->loop && c->length > 0) t = std::fmod(std::max(0.0f, t), c->length);
    if (c && !c->loop) t = std::clamp(t, 0.0f, c->length);
    for (size_t i = 0; i < joints_.size(); ++i) {
        Joint& j = joints_[i];
        Quat turn;
        // When several tracks name the same joint, the last one wins. A joint without a track
        // keeps the default turn.
        if (c)
            for (const auto& track : c->tracks)
                if (track.joint == names_[i]) turn = SampleTrack(track.keys, t);
        // Built on the rest rotation, not the current one, or the turns would add up frame after
        // frame.
        j.object->transform.SetLocalRotation(j.restRotation * turn);
        if (i == 0) {
            const Vec3 offset = c && applyRootMotion ? SampleRoot(c->root, t) : Vec3{};
            // Set even when the offset is zero, so the joint returns to its rest place after a
            // clip that moved it.
            j.object->transform.SetLocalPosition(j.restPosition + offset);
        }
    }
    posed_ = c ? c->name : std::string();
}

// With no Animator, a disabled one or one that plays nothing, no clip name is passed on.
void CharacterRig::Update() {
    const Animator* a = gameObject().GetComponent<Animator>();
    const AnimClip* playing = a && a->enabled() ? a->currentClip() : nullptr;
    Sample(playing ? playing->name : std::string(), a ? a->clipTime() : 0.0f);
}

// These strings must equal the names in CharacterClips, because BuildCharacterRig pairs states
// with clips by comparing them. A value outside the enum reads as idle.
const char* CharacterStateName(CharacterState s) {
    switch (s) {
        case CharacterState::Idle:
            return "idle";
        case CharacterState::Seated:
            return "seated";
        case CharacterState::Turn:
            return "turn";
        case CharacterState::Win:
            return "win";
        case CharacterState::Pack:
            return "pack";
    }
    return "idle";
}

// All five clips loop, and each moving track ends at the clip's length in the pose it began with,
// so the wrap shows no jump. Keep both when changing a length or a key. None has root keys, so the
// hips stay at their rest place.
std::vector<RigClip> CharacterClips() {
    // Angles in degrees about x (negative: a limb swings forward), y and z. The seated clips
    // share the legs; the upper body tells the states apart.
    const std::vector<JointTrack> legs = {
        {"thigh.L", {{0, {-90, 0, 4}}}},
        {"thigh.R", {{0, {-90, 0, -4}}}},
        {"shin.L", {{0, {90, 0, 0}}}},
        {"shin.R", {{0, {90, 0, 0}}}},
    };
    // Puts the shared leg tracks first and the upper body after them. The shins' 90 degrees undo
    // the thighs' -90, so the lower legs hang straight down.
    auto seated = [&](std::string name, float length, bool loop, std::vector<JointTrack> upper) {
        RigClip c{std::move(name), length, loop, legs, {}};
        c.tracks.insert(c.tracks.end(), upper.begin(), upper.end());
        return c;
    };
    std::vector<RigClip> clips;
    // Standing, breathing.
    // Breathing: the chest lifts a little and settles, on every state but the win.
    auto breath = [](float length, float base = 0) {
        // The length passed in must match the clip's own. For 4 seconds the chest reaches -2.5
        // degrees at 1.8 and is back at the base by 4.
        return JointTrack{
            "chest",
            {{0, {base, 0, 0}}, {length * 0.45f, {base - 2.5f, 0, 0}}, {length, {base, 0, 0}}}};
    };
    clips.push_back({"idle",
                     3.0f,
                     true,
                     {breath(3.0f),
                      {"spine", {{0, {0, 0, 0}}, {1.5f, {2, 0, 0}}, {3, {0, 0, 0}}}},
                      {"head", {{0, {0, -4, 0}}, {1.5f, {0, 4, 0}}, {3, {0, -4, 0}}}},
                      {"upperArm.L", {{0, {0, 0, -6}}, {1.5f, {0, 0, -8}}, {3, {0, 0, -6}}}},
                      {"upperArm.R", {{0, {0, 0, 6}}, {1.5f, {0, 0, 8}}, {3, {0, 0, 6}}}}},
                     {}});
    // At the table, hands on the rail, looking about now and then.
    clips.push_back(seated(
        "seated", 4.0f, true,
        {breath(4.0f),
         {"spine", {{0, {4, 0, 0}}, {2, {6, 0, 0}}, {4, {4, 0, 0}}}},
         {"head", {{0, {4, -10, 0}}, {1.2f, {4, 0, 0}}, {2.6f, {4, 12, 0}}, {4, {4, -10, 0}}}},
         {"upperArm.L", {{0, {-55, 0, -8}}}},
         {"upperArm.R", {{0, {-55, 0, 8}}}},
         {"foreArm.L", {{0, {-35, 0, 0}}}},
         {"foreArm.R", {{0, {-35, 0, 0}}}}}));
    // Thinking over the cards: leaning in, one hand to the chin.
    clips.push_back(seated("turn", 2.0f, true,
                           {breath(2.0f),
                            {"spine", {{0, {14, 0, 0}}, {1, {16, 0, 0}}, {2, {14, 0, 0}}}},
                            {"head", {{0, {10, 0, 0}}, {1, {14, 0, 3}}, {2, {10, 0, 0}}}},
                            {"upperArm.L", {{0, {-55, 0, -8}}}},
                            {"upperArm.R", {{0, {-38, -14, -30}}}},
                            {"foreArm.L", {{0, {-35, 0, 0}}}},
                            {"foreArm.R", {{0, {-128, 0, 0}}}},
                            // The wrist bent, the fist under the chin, clear of the face.
                            {"hand.R", {{0, {-55, 0, 10}}}}}));
    // Both arms up, swaying.
    clips.push_back(seated(
        "win", 1.2f, true,
        {{"spine", {{0, {-6, 0, -4}}, {0.6f, {-6, 0, 4}}, {1.2f, {-6, 0, -4}}}},
         {"head", {{0, {-12, 0, 0}}}},
         {"upperArm.L", {{0, {-160, 0, -20}}, {0.6f, {-150, 0, -30}}, {1.2f, {-160, 0, -20}}}},
         {"upperArm.R", {{0, {-160, 0, 20}}, {0.6f, {-150, 0, 30}}, {1.2f, {-160, 0, 20}}}},
         {"foreArm.L", {{0, {-20, 0, 0}}}},
         {"foreArm.R", {{0, {-20, 0, 0}}}}}));
    // Out of the round: leaning back, arms down, head low.
    clips.push_back(seated("pack", 3.0f, true,
                           {breath(3.0f),
                            {"spine", {{0, {-10, 0, 0}}, {1.5f, {-12, 0, 0}}, {3, {-10, 0, 0}}}},
                            {"head", {{0, {18, 0, 0}}}},
                            {"upperArm.L", {{0, {-15, 0, -12}}}},
                            {"upperArm.R", {{0, {-15, 0, 12}}}},
                            {"foreArm.L", {{0, {-50, 0, 0}}}},
                            {"foreArm.R", {{0, {-50, 0, 0}}}}}));
    return clips;
}

// Scales the bone table to the wanted height: 1.87 gives k 1.1, which puts the hips at 1.045. Each
// call creates a new set of bones under root.
CharacterRig& BuildCharacterRig(GameObject& root, float height, float shoulders) {
    const float k = height / 1.7f;
    struct Bone {
        const char* name;
        const char* parent;
        Vec3 at;  // place in the parent, metres of a 1.7 m figure
    };
    // Order matters: a parent must stand before its children, because it is looked up among the
    // joints already added, and the hips must stay first, as Sample moves joint 0.
    static constexpr Bone kBones[] = {
        {"hips", nullptr, {0, 0.95f, 0}},
        {"spine", "hips", {0, 0.12f, 0}},
        {"chest", "spine", {0, 0.22f, 0}},
        {"neck", "chest", {0, 0.2f, 0}},
        {"head", "neck", {0, 0.1f, 0}},
        {"upperArm.L", "chest", {-0.2f, 0.17f, 0}},
        {"foreArm.L", "upperArm.L", {0, -0.28f, 0}},
        {"hand.L", "foreArm.L", {0, -0.25f, 0}},
        {"upperArm.R", "chest", {0.2f, 0.17f, 0}},
        {"foreArm.R", "upperArm.R", {0, -0.28f, 0}},
        {"hand.R", "foreArm.R", {0, -0.25f, 0}},
        {"thigh.L", "hips", {-0.1f, -0.05f, 0}},
        {"shin.L", "thigh.L", {0, -0.43f, 0}},
        {"foot.L", "shin.L", {0, -0.42f, 0}},
        {"thigh.R", "hips", {0.1f, -0.05f, 0}},
        {"shin.R", "thigh.R", {0, -0.43f, 0}},
        {"foot.R", "shin.R", {0, -0.42f, 0}},
    };
    auto& anim = root.GetComponent<Animator>() ? *root.GetComponent<Animator>()
                                               : root.AddComponent<Animator>();
    auto& rig = root.AddComponent<CharacterRig>();
    for (const Bone& b : kBones) {
        GameObject* parent = b.parent ? rig.joint(b.parent) : &root;
        GameObject* j = GameObject::Create(b.name, parent);
        // Picks out the two upper arms, the children of the chest that sit off its centre line;
        // the neck has x 0. Only their sideways distance takes the shoulder factor, so 1.2 turns
        // 0.2 into 0.24 before k applies.
        const bool arm = std::string_view(b.parent ? b.parent : "") == "chest" && b.at.x != 0;
        j->transform.SetLocalPosition((arm ? Vec3{b.at.x * shoulders, b.at.y, b.at.z} : b.at) * k);
        // Comes after the placing, because AddJoint records the rest pose.
        rig.AddJoint(b.name, *j);
    }
    for (RigClip& c : CharacterClips()) {
        // Name and length are copied out first, since the clip is moved into the rig on the way to
        // its state.
        const std::string name = c.name;
        const float length = c.length;
        rig.AddClip(std::move(c));
        // Covers the state values from 0 to Pack; a state numbered above Pack would need this
        // bound raised. The AnimClip carries the rig clip's name because Update looks the pose up
        // by it.
        for (int s = 0; s <= static_cast<int>(CharacterState::Pack); ++s)
            if (name == CharacterStateName(static_cast<CharacterState>(s)))
                anim.AddState(kCharacterStateParameter, s, AnimClip{name, length, true});
    }
    anim.Play("idle");
    return rig;
}

}  // namespace tp::engine
