// A jointed character: named joints (objects of its transform chain) posed by named clips of
// keyframed joint rotations. The clip shown is the one named like the current clip of the
// Animator on the same object, at that clip's time, so the Animator's integer parameters
// choose the pose as they choose any state (add the rig after the Animator, so it reads the
// clip time of this frame).
// Thread rule: main thread of the owning engine only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math3d.h"

namespace tp::engine {

class Animator;
class GameObject;

struct JointKey {
    float time = 0;
    Vec3 degrees;  // Euler angles turned on top of the joint's rest rotation
};

struct JointTrack {
    std::string joint;
    std::vector<JointKey> keys;  // by time
};

struct RootKey {
    float time = 0;
    Vec3 offset;  // added to the root joint's rest position
};

struct RigClip {
    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<JointTrack> tracks;
    std::vector<RootKey> root;  // root motion, applied while applyRootMotion is on
};

class CharacterRig : public Component {
public:
    // Registers a joint; its rest pose is its local placement now. The first joint is the
    // root (root motion moves it).
    void AddJoint(const std::string& name, GameObject& joint);
    GameObject* joint(const std::string& name) const;
    const std::vector<std::string>& jointNames() const { return names_; }
    void AddClip(RigClip clip);
    const RigClip* clip(const std::string& name) const;

    // Poses the joints as the named clip has them at time t (looping clips wrap); an unknown
    // name gives the rest pose.
    void Sample(const std::string& clipName, float t);
    // The clip last sampled, empty for the rest pose.
    const std::string& posed() const { return posed_; }

    bool applyRootMotion = true;

    void Update() override;

private:
    struct Joint {
        GameObject* object;
        Quat restRotation;
        Vec3 restPosition;
    };
    std::vector<std::string> names_;
    std::vector<Joint> joints_;
    std::vector<RigClip> clips_;
    std::string posed_;
};

// The seated table character: its states, the Animator parameter that picks them and the
// values it takes, and the joints its clips name.
inline constexpr const char* kCharacterStateParameter = "State";
enum class CharacterState { Idle = 0, Seated = 1, Turn = 2, Win = 3, Pack = 4 };
const char* CharacterStateName(CharacterState s);

// Builds the joint chain of a person under root (hips at the root's origin, lengths in
// metres for a figure of `height`, the arms' roots `shoulders` times as far apart as the
// usual), registers it on a new rig on root together with the five clips, and gives root an
// Animator with the five states on "State" (idle to start with).
CharacterRig& BuildCharacterRig(GameObject& root, float height = 1.7f, float shoulders = 1.0f);
std::vector<RigClip> CharacterClips();

}  // namespace tp::engine
