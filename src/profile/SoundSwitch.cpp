/*
 * Reads the stored switch at each PlayEffect call, so a change applies from the next effect on;
 * nothing here stops one already playing.
 */
#include "profile/SoundSwitch.h"

#include "platform/engine/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

namespace tp {

bool SoundIsOn() {
    return engine::PlayerPrefs::GetInt(keys::kSoundVal) == 0;
}

void SetSoundOn(bool on) {
    engine::PlayerPrefs::SetInt(keys::kSoundVal, on ? 0 : 1);
}

void PlayEffect(engine::AudioSource* audio, const engine::AudioClip& clip, float volume) {
    if (audio == nullptr || clip.empty() || !SoundIsOn()) return;
    audio->PlayOneShot(clip, volume);
}

}  // namespace tp
