/*
 * Turns sound ids into mixer chunks and plays them on a fixed pool of channels. Open starts SDL's
 * audio and then the mixer, and keeps the rate the device reports. Handle gets its clip from
 * Chunk, which synthesises it at that rate on first use and caches it until the destructor. While
 * open_ is false, Handle does nothing.
 */
#include "platform/sdl/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/Synth.h"

namespace tp::sdl {

namespace {
constexpr int kChannels = 24;
}

Audio::~Audio() {
    if (!open_) return;
    // Playback stops first, because a channel may still be reading a chunk about to be freed.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::Open(std::string& error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio unavailable, running silent: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("audio device cannot be opened, running silent: ") + Mix_GetError();
        // Undoes the successful start above, as the destructor skips its clean-up when open_ is
        // false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0) rate_ = freq;
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

Mix_Chunk* Audio::Chunk(const std::string& id) {
    if (auto it = chunks_.find(id); it != chunks_.end()) return it->second;
    if (!IsKnownSound(id)) {
        if (!warned_[id])
            std::fprintf(stderr, "tp_sdl: unknown sound id '%s' (not played)\n", id.c_str());
        warned_[id] = true;
        return nullptr;
    }
    const auto wav = WavFile(Synthesise(id, rate_), rate_);
    // The final 1 has the mixer close the stream. The samples are copied during the load, so wav
    // may go out of scope afterwards.
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
        if (!warned_[id])
            std::fprintf(stderr, "tp_sdl: sound '%s' not loaded: %s\n", id.c_str(), Mix_GetError());
        warned_[id] = true;
        return nullptr;
    }
    chunks_[id] = chunk;
    return chunk;
}

void Audio::Handle(const engine::AudioPlay& play) {
    if (!open_) return;
    const bool stop = play.volume < 0.0f;
    if (stop || play.loop) {
        // A new loop replaces the object's old one, so it never holds two channels.
        if (auto it = loops_.find(play.objectName); it != loops_.end()) {
            Mix_HaltChannel(it->second);
            loops_.erase(it);
        }
        if (stop) return;
    }
    Mix_Chunk* chunk = Chunk(play.clip);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, play.loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: drop this one-shot
    // Set after starting, since the channel is unknown before; 0.5 gives 64 of 128.
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(play.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (play.loop) loops_[play.objectName] = channel;
}

void Audio::StopAll() {
    if (open_) Mix_HaltChannel(-1);
    loops_.clear();
}

int Audio::PlayingChannels() const {
    return open_ ? Mix_Playing(-1) : 0;
}

bool Audio::LoopPlaying(const std::string& objectName) const {
    auto it = loops_.find(objectName);
    return open_ && it != loops_.end() && Mix_Playing(it->second);
}

}  // namespace tp::sdl
