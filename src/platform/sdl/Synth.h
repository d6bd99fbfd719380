// The game's sounds, synthesised: short effects and the menu music loop, as mono 16-bit
// samples. Pure functions of the id and the rate, so a sound is the same on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tp::sdl {

// Every sound id the synthesiser makes (platform/art/ArtIds.h).
const std::vector<std::string>& SoundIds();
bool IsKnownSound(const std::string& id);
// Samples of the sound at `rate` Hz; empty for an unknown id. The music loop ends where it
// starts, so it repeats without a click.
std::vector<int16_t> Synthesise(const std::string& id, int rate);
// The samples as a RIFF/WAVE file in memory (what SDL_mixer loads and converts).
std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples, int rate);

}  // namespace tp::sdl
