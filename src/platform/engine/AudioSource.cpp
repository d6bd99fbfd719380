/*
 * Turns play and stop requests on a source into records in the current engine's log, and hands
 * each record to the sink when one is set. A looping source remembers that it is playing, so its
 * stop is logged once; one-shots leave no state behind. Without a current engine, records are
 * dropped.
 */
#include "platform/engine/AudioSource.h"

#include "platform/engine/EngineImpl.h"

namespace tp::engine {

namespace {
AudioPlay MakePlay(const AudioSource& src, const std::string& clip, float volume, bool loop) {
    AudioPlay p;
    p.clip = clip;
    p.volume = volume;
    p.loop = loop;
    auto* impl = CurrentImplOrNull();
    p.time = impl ? impl->gameTime : 0.0;
    p.objectName = src.gameObject().name();
    return p;
}
}  // namespace

// A muted or inactive source makes no sound, so nothing is logged for it.
void AudioSource::Play() {
    if (clip.empty() || mute || !isActiveAndEnabled()) return;
    // The stop is logged before the new start, so the sink hears the old loop end first.
    if (playing_ && loop) Stop();
    AudioLog::Record(MakePlay(*this, clip.id, volume, loop));
    playing_ = loop;  // a one-shot clip's length is the back end's business
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (c.empty() || mute || !isActiveAndEnabled()) return;
    AudioLog::Record(MakePlay(*this, c.id, volume * volumeScale, false));
}

void AudioSource::Stop() {
    if (!playing_) return;
    // With the flag cleared, a further Stop, as when OnDestroy follows OnDisable, logs nothing.
    playing_ = false;
    AudioLog::Record(MakePlay(*this, clip.id, -1.0f, loop));
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

const std::vector<AudioPlay>& AudioLog::Plays() {
    static const std::vector<AudioPlay> none;
    auto* impl = CurrentImplOrNull();
    return impl ? impl->plays : none;
}

void AudioLog::Clear() {
    if (auto* impl = CurrentImplOrNull()) impl->plays.clear();
}

void AudioLog::SetSink(std::function<void(const AudioPlay&)> sink) {
    if (auto* impl = CurrentImplOrNull()) impl->audioSink = std::move(sink);
}

void AudioLog::Record(const AudioPlay& p) {
    auto* impl = CurrentImplOrNull();
    if (!impl) return;
    impl->plays.push_back(p);
    if (impl->audioSink) impl->audioSink(p);
}

}  // namespace tp::engine
