// The "too few chips" message, asked for by the menu's buttons and by the connection object
// when an entry check fails.
#pragma once

#include "platform/engine/GameObject.h"

namespace tp {

inline constexpr const char* kChipsErrorText =
    "Not have enough chips join room\nBuy more chips from store";

class chashError : public engine::Component {
    TP_OPERATIONS(chashError)
public:
    // The panel; its first child's first child holds the text.
    engine::Ref<engine::GameObject> ChipsErrorObj;

    void ShowChipsError();
    void CancelErrbtn();
};

}  // namespace tp
