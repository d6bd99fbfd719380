// Sound through SDL_mixer: plays what the engine's audio log records. One-shots take any
// free channel; a looping clip (the menu music) keeps a channel per object until that
// object's stop record. When the audio device cannot be opened the game runs silent.
// Thread rule: the main thread.
#pragma once

#include <map>
#include <string>

#include "platform/engine/AudioSource.h"

struct Mix_Chunk;

namespace tp::sdl {

class Audio {
public:
    Audio() = default;
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the device; answers false (and stays silent) with the reason in `error`.
    bool Open(std::string& error);
    bool open() const { return open_; }
    // Plays or stops as the record says; unknown clip ids are reported once and skipped.
    void Handle(const engine::AudioPlay& play);
    void StopAll();

    // What is sounding now, for tests: channels busy and the loops held by objects.
    int PlayingChannels() const;
    bool LoopPlaying(const std::string& objectName) const;

private:
    Mix_Chunk* Chunk(const std::string& id);
    bool open_ = false;
    int rate_ = 44100;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, int> loops_;  // object name -> channel
    std::map<std::string, bool> warned_;
};

}  // namespace tp::sdl
