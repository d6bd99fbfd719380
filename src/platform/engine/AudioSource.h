// Sound playback. Every play is recorded in the engine's audio log, so tests can assert that
// nothing plays while sound is off; the back end plays what is logged.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace tp::engine {

struct AudioClip {
    std::string id;  // made by the back end: "chips", "card", "pack", "turn", "win", ...
    bool empty() const { return id.empty(); }
};

struct AudioPlay {
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    double time = 0.0;
    std::string objectName;
};

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;

    void Play();
    void PlayOneShot(const AudioClip& c, float volumeScale = 1.0f);
    void Stop();
    bool isPlaying() const { return playing_; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    bool playing_ = false;
};

// The log of the calling thread's engine.
class AudioLog {
public:
    static const std::vector<AudioPlay>& Plays();
    static void Clear();
    // The back end's player: called for every play and for every stop (volume < 0 = stop of
    // that object's looping clip).
    static void SetSink(std::function<void(const AudioPlay&)> sink);
    static void Record(const AudioPlay& p);
};

}  // namespace tp::engine
