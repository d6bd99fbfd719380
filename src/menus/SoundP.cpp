/*
 * Looks up the audio source only if none was assigned, and reads the sound switch once, at start.
 */
#include "menus/SoundP.h"

#include "platform/engine/GameObject.h"
#include "profile/SoundSwitch.h"

namespace tp {

void SoundP::Start() {
    if (!audio) audio = gameObject().GetComponent<engine::AudioSource>();
    if (audio && SoundIsOn()) audio->Play();
}

}  // namespace tp
