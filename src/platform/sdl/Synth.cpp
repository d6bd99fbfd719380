/*
 * Computes sound effects and a music loop instead of loading them. Synthesise picks a recipe by
 * id, sizes a float buffer in seconds and lets the instrument functions write into it, then clamps
 * the sum to 16-bit samples, which WavFile can wrap in a header. Instruments add to the buffer and
 * don't overwrite it, so they can overlap freely. Noise starts from fixed seeds, so the same id
 * and rate give the same samples on each call.
 */
#include "platform/sdl/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/art/ArtIds.h"

namespace tp::sdl {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// One mono track at `rate` samples a second. Values may go beyond -1..1 while layers pile up; they
// are limited only on conversion.
struct Buffer {
    int rate;
    std::vector<float> s;
    Buffer(int r, float seconds) : rate(r), s(static_cast<size_t>(seconds * r), 0.0f) {}
    // Seconds to sample index: 0.5 at 44100 is 22050. Negative times give 0, but the end isn't
    // checked, so instruments limit their own range to the buffer size.
    size_t At(float t) const { return static_cast<size_t>(std::max(0.0f, t) * rate); }
};

// Deterministic white noise.
struct NoiseGen {
    uint32_t state;
    float Next() {
        // Unsigned wrap-around is part of the generator. The lowest 8 bits are dropped because
        // they repeat soonest; the result runs from -1 to just under 1.
        state = state * 1664525u + 1013904223u;
        return ((state >> 8) & 0xffff) / 32768.0f - 1.0f;
    }
};

float Midi(float note) {
    // Note 69 is 440 Hz and 12 steps double it, so 81 gives 880.
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// A struck tone: a few partials with an exponential decay.
void Bell(Buffer& b, float start, float freq, float length, float gain, float decay) {
    // A tone reaching past the buffer is cut off there, and one starting past it writes nothing.
    const size_t s0 = b.At(start), n = std::min(b.s.size(), b.At(start + length));
    for (size_t i = s0; i < n; ++i) {
        const float t = static_cast<float>(i - s0) / b.rate;
        // Rises over 2.5 ms and closes over the last 10 ms, since a sudden step at either end
        // would be heard as a click.
        const float env =
            std::exp(-t * decay) * std::min({1.0f, t * 400.0f, (length - t) * 100.0f});
        // The overtones' own decay comes on top of the envelope's, so they fade four and six times
        // as fast as the base tone: bright at the strike, then nearly pure.
        b.s[i] += gain * env *
                  (std::sin(kTwoPi * freq * t) +
                   0.4f * std::sin(kTwoPi * freq * 2.0f * t) * std::exp(-t * 3 * decay) +
                   0.15f * std::sin(kTwoPi * freq * 3.01f * t) * std::exp(-t * 5 * decay));
    }
}

// A click of filtered noise with a resonance (chips, buttons).
void Click(Buffer& b, float start, float resonance, float length, float gain, uint32_t seed) {
    NoiseGen ng{seed};
    const size_t s0 = b.At(start), n = std::min(b.s.size(), b.At(start + length));
    float lp = 0;
    for (size_t i = s0; i < n; ++i) {
        const float t = static_cast<float>(i - s0) / b.rate;
        // Scaled to the length: at the end it is down to e^-6, about 0.25%, so no separate
        // fade-out is needed.
        const float env = std::exp(-t * 6.0f / length);
        // A one-pole low-pass, moving halfway to each new noise value, takes the hiss off.
        lp += 0.5f * (ng.Next() - lp);
        b.s[i] += gain * env *
                  (0.5f * lp + 0.6f * std::sin(kTwoPi * resonance * t) * std::exp(-t * 60.0f));
    }
}

// A noise sweep (cards sliding, a pack).
void Swish(Buffer& b, float start, float length, float gain, float brightStart, float brightEnd,
           uint32_t seed) {
    NoiseGen ng{seed};
    const size_t s0 = b.At(start), n = std::min(b.s.size(), b.At(start + length));
    float lp = 0, lp2 = 0;
    for (size_t i = s0; i < n; ++i) {
        // n > s0 whenever the loop runs, so the divisor isn't zero.
        const float u = static_cast<float>(i - s0) / static_cast<float>(n - s0);
        // The power moves the peak forward: it comes at u = 0.31, not halfway, so the sweep swells
        // quickly and trails off.
        const float env = std::sin(std::numbers::pi_v<float> * std::pow(u, 0.6f));
        const float k = brightStart + (brightEnd - brightStart) * u;
        lp += k * (ng.Next() - lp);
        lp2 += k * (lp - lp2);
        // The difference of two low-passes leaves a band of noise. Its pitch follows k, which must
        // stay within 0..1; a falling k, as for the card, makes the sweep darken.
        b.s[i] += gain * env * (lp - lp2) * 2.5f;
    }
}

// A square-ish beep (the time-up buzzer).
void Beep(Buffer& b, float start, float freq, float length, float gain) {
    const size_t s0 = b.At(start), n = std::min(b.s.size(), b.At(start + length));
    for (size_t i = s0; i < n; ++i) {
        const float t = static_cast<float>(i - s0) / b.rate;
        const float env = std::min({1.0f, t * 200.0f, (length - t) * 200.0f});
        const float x = std::sin(kTwoPi * freq * t);
        // tanh flattens the tops of the sine towards a square wave but keeps its corners round.
        b.s[i] += gain * env * std::tanh(x * 3.0f) * 0.6f;
    }
}

// A buzzy voice whose pitch slides from f0 to f1: a saw through a soft clip, with a little
// vibrato (the donkey) or a noisy flutter (the Phat's raspberry).
void Buzz(Buffer& b, float start, float length, float f0, float f1, float gain, float flutter,
          uint32_t seed) {
    NoiseGen ng{seed};
    const size_t s0 = b.At(start), n = std::min(b.s.size(), b.At(start + length));
    float phase = 0, lp = 0, flut = 0;
    for (size_t i = s0; i < n; ++i) {
        const float t = static_cast<float>(i - s0) / b.rate;
        const float u = t / length;
        const float f = (f0 + (f1 - f0) * u) * (1.0f + 0.02f * std::sin(kTwoPi * 6.0f * t));
        // The phase is summed step by step because the pitch keeps changing; sin(f * t) with a
        // moving f would bend the pitch wrongly. Wrapped to 0..1, it gives the saw directly.
        phase += f / b.rate;
        phase -= std::floor(phase);
        // Strongly smoothed noise: it wanders slowly and shakes the loudness, while `flutter` sets
        // how much.
        flut += 0.02f * (ng.Next() - flut);
        const float saw = 2.0f * phase - 1.0f;
        lp += 0.35f * (saw - lp);
        const float env = std::min({1.0f, t * 80.0f, (length - t) * 25.0f});
        b.s[i] += gain * env * (1.0f + flutter * flut * 8.0f) * std::tanh(lp * 2.5f) * 0.6f;
    }
}

// A low sine that drops in pitch and dies fast: a thump (heartbeat, the body of a shot).
void Thump(Buffer& b, float start, float f0, float f1, float length, float gain) {
    const size_t s0 = b.At(start), n = std::min(b.s.size(), b.At(start + length));
    float phase = 0;
    for (size_t i = s0; i < n; ++i) {
        const float t = static_cast<float>(i - s0) / b.rate;
        // The pitch falls towards f1 with a time constant of 1/30 s: from 160 to 45 Hz it has
        // reached about 87 after 33 ms.
        phase += (f1 + (f0 - f1) * std::exp(-t * 30.0f)) / b.rate;
        const float env = std::exp(-t * 5.0f / length) * std::min(1.0f, t * 600.0f);
        b.s[i] += gain * env * std::sin(kTwoPi * phase);
    }
}

// A hand clap: three quick bursts of bright noise, then a short tail.
void Clap(Buffer& b, float start, float gain, uint32_t seed) {
    NoiseGen ng{seed};
    const float length = 0.14f;
    const size_t s0 = b.At(start), n = std::min(b.s.size(), b.At(start + length));
    float lp = 0, hp = 0;
    for (size_t i = s0; i < n; ++i) {
        const float t = static_cast<float>(i - s0) / b.rate;
        // fmod restarts the burst at 0, 10 and 20 ms; each one falls to about 5% before the next.
        const float burst = t < 0.03f ? std::exp(-std::fmod(t, 0.01f) * 300.0f) : 0.0f;
        const float env =
            std::max(burst, 0.6f * std::exp(-(t - 0.02f) * 40.0f)) * std::min(1.0f, t * 2000.0f);
        const float x = ng.Next();
        lp += 0.45f * (x - lp);
        hp = x - lp;  // the bright half of the noise
        b.s[i] += gain * env * (0.7f * hp + 0.3f * lp);
    }
}

// A shot: a crack of noise over a thump, with a dull tail as if off the walls.
void Shot(Buffer& b, float start, float gain, uint32_t seed) {
    NoiseGen ng{seed};
    const float length = 0.42f;
    const size_t s0 = b.At(start), n = std::min(b.s.size(), b.At(start + length));
    float lp = 0;
    for (size_t i = s0; i < n; ++i) {
        const float t = static_cast<float>(i - s0) / b.rate;
        const float x = ng.Next();
        // The filter closes from 0.55 towards 0.05, so the noise left in the tail grows duller as
        // it fades.
        lp += (0.5f * std::exp(-t * 8.0f) + 0.05f) * (x - lp);
        const float crack = std::exp(-t * 90.0f);
        const float tail = 0.35f * std::exp(-t * 9.0f);
        b.s[i] += gain * std::min(1.0f, t * 3000.0f) * (crack * x + tail * lp * 2.0f);
    }
    // Same start as the crack, so the two are heard as one hit.
    Thump(b, start, 160, 45, 0.2f, gain * 0.8f);
}

void Music(Buffer& b, float loopSeconds) {
    // I - vi - IV - V in C, two seconds each: a soft pad, a bass note and a plucked arpeggio.
    const float chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // The loop is four bars, so loopSeconds has to match the length of the buffer: 8 seconds give
    // bars of 2.
    const float bar = loopSeconds / 4.0f;
    const size_t total = b.s.size();
    for (int c = 0; c < 4; ++c) {
        const float t0 = c * bar;
        const size_t s0 = b.At(t0), s1 = std::min(total, b.At(t0 + bar));
        for (size_t i = s0; i < s1; ++i) {
            const float t = static_cast<float>(i - s0) / b.rate;
            // Attack and release inside the bar, so the loop point is silent-to-silent.
            const float env = std::min({1.0f, t / 0.25f, (bar - t) / 0.3f});
            float v = 0;
            for (float note : chords[c]) {
                const float f = Midi(note);
                v += std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * f * 2.0f * t + 0.5f);
            }
            // The bass is the chord's first note two octaves down, 60 to 36.
            v += 1.2f * std::sin(kTwoPi * Midi(chords[c][0] - 24) * t);
            // v can't exceed 3 * 1.3 + 1.2 = 5.1, so the pad stays under 0.31 and leaves room for
            // the plucked notes.
            b.s[i] += 0.06f * env * v;
        }
        for (int k = 0; k < 8; ++k) {
            // Walks up the chord, repeats it an octave higher, then starts over: the first bar
            // gives 60 64 67 72 76 79 60 64.
            const float note = chords[c][k % 3] + (k >= 3 && k < 6 ? 12.0f : 0.0f);
            const float at = t0 + k * bar / 8.0f;
            // Notes ring for two steps, 0.5 s, but are cut at the bar line: the eighth gets 0.25
            // s. Nothing therefore spills over the loop point.
            Bell(b, at, Midi(note + 12), std::min(bar / 8.0f * 2.0f, t0 + bar - at), 0.09f, 7.0f);
        }
    }
}

}  // namespace

const std::vector<std::string>& SoundIds() {
    static const std::vector<std::string> ids{
        art::kSoundChips, art::kSoundCard,   art::kSoundPack,      art::kSoundTurn,
        art::kSoundWin,   art::kSoundTimeUp, art::kSoundClockTick, art::kSoundButton,
        art::kMusicMenu,  art::kSoundPhat,   art::kSoundClap,      art::kSoundDonkey,
        art::kSoundHeart, art::kSoundGun};
    return ids;
}

bool IsKnownSound(const std::string& id) {
    const auto& ids = SoundIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<int16_t> Synthesise(const std::string& id, int rate) {
    // An id missing from SoundIds gives an empty result even if it has a branch below, so a new
    // sound needs both.
    if (!IsKnownSound(id) || rate <= 0) return {};
    // The length an id would keep without a branch of its own: 0.1 s of silence.
    Buffer b(rate, 0.1f);
    if (id == art::kSoundChips) {
        b = Buffer(rate, 0.32f);
        // Uneven gaps of 70, 60 and 80 ms, with a different pitch and seed for each, keep the
        // clicks from sounding like one repeated sample.
        Click(b, 0.00f, 3400, 0.06f, 0.7f, 1);
        Click(b, 0.07f, 4100, 0.05f, 0.55f, 2);
        Click(b, 0.13f, 3700, 0.06f, 0.6f, 3);
        Click(b, 0.21f, 4500, 0.05f, 0.4f, 4);
    } else if (id == art::kSoundCard) {
        b = Buffer(rate, 0.14f);
        Swish(b, 0.0f, 0.12f, 0.9f, 0.35f, 0.15f, 7);
    } else if (id == art::kSoundPack) {
        b = Buffer(rate, 0.4f);
        Swish(b, 0.0f, 0.3f, 0.8f, 0.12f, 0.04f, 9);
        Bell(b, 0.22f, 110, 0.18f, 0.35f, 18.0f);
    } else if (id == art::kSoundTurn) {
        b = Buffer(rate, 0.5f);
        Bell(b, 0.0f, Midi(81), 0.3f, 0.35f, 9.0f);
        Bell(b, 0.12f, Midi(88), 0.38f, 0.35f, 8.0f);
    } else if (id == art::kSoundWin) {
        b = Buffer(rate, 1.3f);
        const float notes[] = {72, 76, 79, 84};
        // Each note is shorter by its own delay, so all four end together at 1.2 s; the slower
        // decay lets the top one ring on.
        for (int i = 0; i < 4; ++i)
            Bell(b, i * 0.11f, Midi(notes[i]), 1.2f - i * 0.11f, 0.3f, i == 3 ? 2.5f : 5.0f);
        Bell(b, 0.44f, Midi(88), 0.8f, 0.15f, 3.0f);
    } else if (id == art::kSoundTimeUp) {
        b = Buffer(rate, 0.75f);
        Beep(b, 0.0f, 660, 0.16f, 0.5f);
        Beep(b, 0.25f, 550, 0.16f, 0.5f);
        Beep(b, 0.5f, 440, 0.22f, 0.5f);
    } else if (id == art::kSoundClockTick) {
        // A dry wooden tick, short and high enough to be heard over the table.
        b = Buffer(rate, 0.09f);
        Click(b, 0.0f, 2600, 0.04f, 0.55f, 11);
        Bell(b, 0.0f, 1750, 0.07f, 0.3f, 45.0f);
    } else if (id == art::kSoundButton) {
        b = Buffer(rate, 0.06f);
        Click(b, 0.0f, 1800, 0.05f, 0.5f, 5);
        Bell(b, 0.0f, 1200, 0.05f, 0.2f, 60.0f);
    } else if (id == art::kSoundPhat) {
        // A pop, then a falling raspberry.
        b = Buffer(rate, 0.75f);
        Thump(b, 0.0f, 220, 70, 0.12f, 0.6f);
        Click(b, 0.0f, 900, 0.05f, 0.5f, 21);
        // Full flutter makes this rough, where the donkey's 0.2 to 0.3 keeps a voice.
        Buzz(b, 0.04f, 0.66f, 120, 70, 0.75f, 1.0f, 22);
    } else if (id == art::kSoundClap) {
        // Four claps, not quite evenly spaced, as hands clap.
        b = Buffer(rate, 0.82f);
        // Each clap is a little softer than the last, 0.8 down to 0.56, and has its own seed.
        const float at[] = {0.0f, 0.19f, 0.37f, 0.57f};
        for (int i = 0; i < 4; ++i)
            Clap(b, at[i], 0.8f - 0.08f * i, 31u + static_cast<uint32_t>(i));
    } else if (id == art::kSoundDonkey) {
        // Hee-haw, hee-haw: a high braying rise, then a low fall.
        b = Buffer(rate, 1.42f);
        Buzz(b, 0.00f, 0.30f, 620, 860, 0.55f, 0.2f, 41);
        Buzz(b, 0.32f, 0.36f, 330, 210, 0.7f, 0.3f, 42);
        Buzz(b, 0.72f, 0.28f, 600, 820, 0.5f, 0.2f, 43);
        Buzz(b, 1.02f, 0.38f, 320, 200, 0.65f, 0.3f, 44);
    } else if (id == art::kSoundHeart) {
        // A heartbeat, then a warm rising chime.
        b = Buffer(rate, 1.3f);
        Thump(b, 0.00f, 90, 50, 0.16f, 0.7f);
        Thump(b, 0.20f, 80, 45, 0.18f, 0.55f);
        const float notes[] = {76, 79, 84};
        // As in the win chord, later notes are shorter, so the chime ends together at 1.27 s,
        // inside the buffer.
        for (int i = 0; i < 3; ++i)
            Bell(b, 0.42f + i * 0.12f, Midi(notes[i]), 0.85f - i * 0.12f, 0.26f, 3.5f);
    } else if (id == art::kSoundGun) {
        b = Buffer(rate, 0.45f);
        Shot(b, 0.0f, 0.9f, 51);
    } else if (id == art::kMusicMenu) {
        b = Buffer(rate, 8.0f);
        Music(b, 8.0f);
    }
    std::vector<int16_t> out(b.s.size());
    std::transform(b.s.begin(), b.s.end(), out.begin(), [](float v) {
        // Clamping comes first, as a louder sum would not fit 16 bits. Full scale is 30000, so 0.5
        // becomes 15000.
        return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 30000.0f));
    });
    return out;
}

std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> f(44 + dataBytes);
    // Writes the low byte first, as WAV requires, whatever the machine's own order: 44100 becomes
    // 44 AC 00 00 in hex.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        f[at] = static_cast<uint8_t>(v);
        f[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::memcpy(&f[0], "RIFF", 4);
    // The size leaves out the 8 bytes up to and including itself: 44 - 8 = 36, plus the samples.
    put32(4, 36 + dataBytes);
    std::memcpy(&f[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame and bits per sample: at 44100 they are 88200, 2 and
    // 16. A change of channels or sample width has to touch them all.
    put32(28, static_cast<uint32_t>(rate) * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&f[36], "data", 4);
    put32(40, dataBytes);
    for (size_t i = 0; i < samples.size(); ++i)
        put16(44 + 2 * i, static_cast<uint16_t>(samples[i]));
    return f;
}

}  // namespace tp::sdl
