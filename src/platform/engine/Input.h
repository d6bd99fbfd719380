// Input state of the current frame, fed by the platform back end (or a test host).
// A tap goes to the topmost object under the point that receives taps (UI hit test): a Button
// is pressed, a Slider set from the tap's place on its track, an InputField focused.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <string>

namespace tp::engine {

class GameObject;

enum class Key { Escape, Enter, Backspace, Left, Right, Up, Down, Space };

class Input {
public:
    // True during the frame in which the key went down. Escape is the phone's back key.
    static bool GetKeyDown(Key k);
    // Back end side: record a key press for the next frame's input step.
    static void QueueKeyDown(Key k);
    // Back end side: a tap at canvas coordinates (1280x720, y down), resolved in the
    // next frame's input step. Answers nothing; the press (if any) runs then.
    static void QueueTap(float x, float y);
    // Back end side: the first button or a finger went down at canvas coordinates. Taps on
    // the UI still come as taps on release; the press is for code that casts a ray through
    // the point where it began (taps on 3D objects).
    static void QueuePointerDown(float x, float y);
    // True during the frame in which the pointer went down (the first press of the frame),
    // with its canvas point in x and y.
    static bool GetPointerDown(float* x = nullptr, float* y = nullptr);
    // Text typed into the focused InputField during the next input step.
    static void QueueText(const std::string& utf8);
    // The topmost object under the point that receives taps (an active Button, Slider or
    // InputField, or an Image with raycastTarget that blocks), or nullptr.
    static GameObject* HitTest(float x, float y);
};

}  // namespace tp::engine
