#include "menus/MenuSound.h"

#include "platform/engine/GameObject.h"
#include "profile/SoundSwitch.h"

namespace tp {

void MenuSound::BindOperations(engine::OpTable<MenuSound>& ops) {
    ops.Bind("SoundOn", &MenuSound::SoundOn);
    ops.Bind("SoundOff", &MenuSound::SoundOff);
}

void MenuSound::Start() {
    SoundOn();
}

void MenuSound::SoundOn() {
    if (!audio) audio = gameObject().GetComponent<engine::AudioSource>();
    // Already playing: a second start would restart the loop from its beginning.
    if (audio && SoundIsOn() && !audio->isPlaying()) audio->Play();
}

void MenuSound::SoundOff() {
    if (!audio) audio = gameObject().GetComponent<engine::AudioSource>();
    if (audio) audio->Stop();
}

}  // namespace tp
