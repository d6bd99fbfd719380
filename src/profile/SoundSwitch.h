// The one switch every sound of the game obeys: the stored "SoundVal", 0 sound on, 1 off
// (the settings panel's buttons set it).
// Thread rule: the main thread of the engine that owns the preference store.
#pragma once

#include "platform/engine/AudioSource.h"

namespace tp {

bool SoundIsOn();
void SetSoundOn(bool on);

// A one-shot effect, only while the sound is on; a missing source or an empty clip plays
// nothing.
void PlayEffect(engine::AudioSource* audio, const engine::AudioClip& clip, float volume = 0.7f);

}  // namespace tp
