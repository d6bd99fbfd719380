/*
 * Shows and hides the panel that tells the player he has too few chips; both operations do nothing
 * while the panel reference is null.
 */
#include "levels/chashError.h"

#include "platform/engine/Text.h"

namespace tp {

void chashError::BindOperations(engine::OpTable<chashError>& ops) {
    ops.Bind("ShowChipsError", &chashError::ShowChipsError);
    ops.Bind("CancelErrbtn", &chashError::CancelErrbtn);
}

void chashError::ShowChipsError() {
    auto* panel = ChipsErrorObj.get();
    if (!panel) return;
    panel->SetActive(true);
    auto* holder = panel->child(0);
    // A missing level leaves the panel showing with the text it had.
    auto* textObj = holder ? holder->child(0) : nullptr;
    if (auto* t = textObj ? textObj->GetComponent<engine::Text>() : nullptr)
        t->text = kChipsErrorText;
}

void chashError::CancelErrbtn() {
    if (auto* panel = ChipsErrorObj.get()) panel->SetActive(false);
}

}  // namespace tp
