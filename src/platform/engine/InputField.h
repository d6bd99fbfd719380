// A one-line text entry. The back end focuses it on a tap and feeds typed text; Enter (or a
// tap elsewhere) ends the edit.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace tp::engine {

class InputField : public Component {
public:
    std::string placeholder;
    int characterLimit = 0;  // 0 = no limit (in UTF-8 code points)
    bool interactable = true;
    bool focused = false;

    const std::string& text() const { return text_; }
    // Applies the character limit and tells the value listeners.
    void SetText(std::string t);
    // Appends typed text (the back end's text input); Backspace removes one code point.
    void Type(const std::string& utf8);
    void Backspace();
    void EndEdit();
    // Takes the focus (as a tap does): the field focused before ends its edit.
    void Focus();
    // Whether a focused field shows its caret at this real time (it blinks once a second).
    static bool CaretShown(double realTime);

    void OnValueChanged(std::function<void(const std::string&)> fn) {
        onValueChanged_.push_back(std::move(fn));
    }
    void OnEndEdit(std::function<void(const std::string&)> fn) {
        onEndEdit_.push_back(std::move(fn));
    }

private:
    std::string text_;
    std::vector<std::function<void(const std::string&)>> onValueChanged_;
    std::vector<std::function<void(const std::string&)>> onEndEdit_;
};

}  // namespace tp::engine
