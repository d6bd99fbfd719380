/*
 * Keeps the text of an entry field and its place as the engine's one focused field. Typing and
 * Backspace both go through SetText, which cleans the bytes, cuts to the limit and then tells the
 * value listeners.
 */
#include "platform/engine/InputField.h"

#include <cmath>

#include "platform/engine/EngineImpl.h"

namespace tp::engine {

namespace {
// Replaces each byte that does not start a well-formed UTF-8 sequence by '?', so the text
// can always be counted, cut and drawn by code points.
std::string Sanitize(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        size_t len = b < 0x80           ? 1
                     : (b >> 5) == 0x6  ? 2
                     : (b >> 4) == 0xE  ? 3
                     : (b >> 3) == 0x1E ? 4
                                        : 0;
        // Lead bytes C0, C1 and those above F4 are refused. A bad lead costs one byte only: C3 28
        // becomes "?(", as 28 is read again by itself.
        bool ok =
            len > 0 && i + len <= in.size() && !(len == 2 && b < 0xC2) && !(len == 4 && b > 0xF4);
        for (size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80;
        if (ok) {
            out.append(in, i, len);
            i += len;
        } else {
            out.push_back('?');
            ++i;
        }
    }
    return out;
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string Limit(std::string s, int limit) {
    if (limit <= 0) return s;
    int points = 0;
    // Cuts only where a code point starts: with limit 2, "aéb" (four bytes) is cut at byte 3 and
    // leaves "aé".
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        if (points == limit) {
            s.resize(i);
            break;
        }
        ++points;
    }
    return s;
}
}  // namespace

void InputField::SetText(std::string t) {
    t = Limit(Sanitize(t), characterLimit);
    if (t == text_) return;
    text_ = std::move(t);
    // Iterates over a copy, so a listener may add another one without upsetting the loop.
    const auto listeners = onValueChanged_;
    for (auto& fn : listeners)
        if (fn) fn(text_);
}

void InputField::Type(const std::string& utf8) {
    if (!interactable || utf8.empty()) return;
    SetText(text_ + Sanitize(utf8));
}

void InputField::Backspace() {
    if (!interactable || text_.empty()) return;
    std::string t = text_;
    while (!t.empty() && IsContinuation(t.back())) t.pop_back();
    // The loop above took the continuation bytes; this takes the lead byte, so "é" goes as a
    // whole.
    if (!t.empty()) t.pop_back();
    SetText(std::move(t));
}

void InputField::EndEdit() {
    // The focus is given up before the listeners run, so one that focuses another field is not
    // undone here.
    focused = false;
    if (auto* impl = CurrentImplOrNull(); impl && impl->focused.get() == this)
        impl->focused.Reset(nullptr);
    const auto listeners = onEndEdit_;
    for (auto& fn : listeners)
        if (fn) fn(text_);
}

void InputField::Focus() {
    auto* impl = CurrentImplOrNull();
    if (!impl) return;
    if (auto* other = impl->focused.get(); other && other != this) other->EndEdit();
    focused = true;
    impl->focused.Reset(this);
}

// Shown for the first 0.6 of each second: at 12.3 yes, at 12.7 no.
bool InputField::CaretShown(double realTime) {
    return std::fmod(realTime, 1.0) < 0.6;
}

}  // namespace tp::engine
