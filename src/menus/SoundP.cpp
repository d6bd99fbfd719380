#include "menus/SoundP.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

namespace tp {

void SoundP::Start() {
    if (!audio) audio = gameObject().GetComponent<engine::AudioSource>();
    if (audio && engine::PlayerPrefs::GetInt(keys::kSoundVal) == 0) audio->Play();
}

}  // namespace tp
