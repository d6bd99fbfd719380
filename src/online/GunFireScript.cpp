/*
 * Plays the three shots of the gun gift. ResetVal must run first: it clears the holes and sets
 * shots to 0, after which the clip's events call BulletImage. The shots counter picks the next
 * hole and blocks further shots once it reaches kShots.
 */
#include "online/GunFireScript.h"

#include "profile/SoundSwitch.h"

namespace tp {

using engine::GameObject;
using engine::Sequence;
using engine::Wait;

namespace {
void SetActive(GameObject* obj, bool on) {
    if (obj != nullptr) obj->SetActive(on);
}
}  // namespace

void GunFireScript::BindOperations(engine::OpTable<GunFireScript>& ops) {
    ops.Bind("ResetVal", &GunFireScript::ResetVal);
    ops.Bind("BulletImage", &GunFireScript::BulletImage);
}

engine::AnimClip GunFireScript::ShootingClip() {
    engine::AnimClip c;
    c.name = "gunFire";
    // The last shot is at 1.45 seconds, so the clip lasts 1.75 and its final event falls before
    // the end.
    c.length = kShotTimes[kShots - 1] + 0.3f;
    for (float t : kShotTimes) c.events.push_back({t, "BulletImage", {}});
    return c;
}

void GunFireScript::ResetVal() {
    StopSequence(hide_);
    StopSequence(flash_);
    for (GameObject* hole : BulletHoles) SetActive(hole, false);
    SetActive(Flash, false);
    SetActive(BulletObj, true);
    shots = 0;
    if (anim != nullptr) {
        // From its start, even when the last gift's clip still runs.
        anim->SetInteger("Gun", 0);
        anim->SetInteger("Gun", 1);
    }
}

void GunFireScript::BulletImage() {
    // Ignores events that arrive after the third shot or after OnDisable.
    if (shots >= kShots) return;
    PlayEffect(audio, GunS, volume);
    SetActive(BulletHoles[static_cast<size_t>(shots)], true);
    ++shots;
    if (BulletObj != nullptr)
        if (auto* kick = BulletObj->GetComponent<engine::Animator>()) {
            kick->SetInteger("kick", 0);
            kick->SetInteger("kick", 1);
        }
    SetActive(Flash, true);
    // Restarts the flash time, so an earlier shot's FlashOff cannot cut this one short.
    StopSequence(flash_);
    flash_ = StartSequence(FlashOff());
    // Only the third shot goes on to end the clip and start the hiding.
    if (shots < kShots) return;
    if (anim != nullptr) anim->SetInteger("Gun", 0);
    StopSequence(hide_);
    hide_ = StartSequence(HideLater());
}

Sequence GunFireScript::FlashOff() {
    co_await Wait(kFlashSeconds);
    SetActive(Flash, false);
}

Sequence GunFireScript::HideLater() {
    co_await Wait(kHideSeconds);
    for (GameObject* hole : BulletHoles) SetActive(hole, false);
    SetActive(BulletObj, false);
    gameObject().SetActive(false);
}

// A seat cleared (another gift, the player gone) ends the shooting where it stands.
void GunFireScript::OnDisable() {
    StopSequence(hide_);
    StopSequence(flash_);
    // Makes BulletImage return at once until the next ResetVal.
    shots = kShots;
}

}  // namespace tp
