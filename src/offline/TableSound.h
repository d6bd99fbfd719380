// One-shot sounds of the offline table: played only while "SoundVal" is 0, at volume 0.7.
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/PlayerPrefs.h"

namespace tp {

inline void PlayTableSound(engine::AudioSource* audio, const char* clipId) {
    if (audio == nullptr || engine::PlayerPrefs::GetInt("SoundVal") != 0) return;
    audio->PlayOneShot(engine::AudioClip{clipId}, 0.7f);
}

}  // namespace tp
