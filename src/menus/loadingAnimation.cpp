#include "menus/loadingAnimation.h"

namespace tp {

void loadingAnimation::BindOperations(engine::OpTable<loadingAnimation>& ops) {
    ops.Bind("AddDot", &loadingAnimation::AddDot);
}

// Restarted on every enable: a hidden label's loop was cancelled with it.
void loadingAnimation::OnEnable() {
    StartSequence(DotLoop());
}

void loadingAnimation::AddDot() {
    num_dots += 1;
    if (num_dots > 4) num_dots = 0;
    dots.assign(static_cast<size_t>(num_dots), '.');
    if (text) text->text = Loading_text + dots;
}

engine::Sequence loadingAnimation::DotLoop() {
    for (;;) {
        AddDot();
        co_await engine::Wait(0.3f);
    }
}

}  // namespace tp
