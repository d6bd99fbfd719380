// Small helpers of the online table's screen objects: one-shot sounds (only while "SoundVal"
// is 0, sound on), and showing, testing and labelling objects that may be missing.
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Text.h"

namespace tp::view {

inline void PlaySound(engine::AudioSource* audio, const engine::AudioClip& clip,
                      float volume = 0.7f) {
    if (audio == nullptr || clip.empty() || engine::PlayerPrefs::GetInt("SoundVal") != 0) return;
    audio->PlayOneShot(clip, volume);
}

inline void SetActive(engine::GameObject* obj, bool on) {
    if (obj != nullptr) obj->SetActive(on);
}

inline bool Active(const engine::GameObject* obj) {
    return obj != nullptr && obj->activeInHierarchy();
}

// The label of a panel or bubble: the Text of its first child.
inline engine::Text* FirstChildText(engine::GameObject* obj) {
    if (obj == nullptr || obj->child(0) == nullptr) return nullptr;
    return obj->child(0)->GetComponent<engine::Text>();
}

}  // namespace tp::view
