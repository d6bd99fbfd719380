/*
 * Keeps one help page and its tab in step and shows or hides the panel around them. Both ways of
 * opening choose the page and set the table note before the panel shows, so it never opens on the
 * previous visit's content. ShowHelpPage only switches pages and leaves the panel's visibility
 * alone.
 */
#include "menus/HelpPages.h"

#include "platform/engine/Image.h"
#include "platform/engine/MenuPanel.h"

namespace tp {

void HelpPages::BindOperations(engine::OpTable<HelpPages>& ops) {
    ops.Bind("OpenHelp", &HelpPages::OpenHelp);
    ops.Bind("OpenHelpForMode", &HelpPages::OpenHelpForMode);
    ops.Bind("CloseHelp", &HelpPages::CloseHelp);
    ops.Bind("ShowHelpPage", &HelpPages::ShowHelpPage);
}

int HelpPages::PageOfMode(int gameMode) {
    switch (gameMode) {
        case 2:
            return kJoker;
        case 4:
            return kMuflis;
        case 5:
            return kHukam;
        // Mode 1, the regular table, lands here together with unknown modes.
        default:
            return kRound;
    }
}

void HelpPages::OpenHelp(int page) {
    if (tableNote != nullptr) tableNote->SetActive(false);
    ShowHelpPage(page);
    engine::ShowPanel(&gameObject());
}

void HelpPages::OpenHelpForMode(int gameMode) {
    ShowHelpPage(PageOfMode(gameMode));
    if (tableNote != nullptr) tableNote->SetActive(true);
    engine::ShowPanel(&gameObject());
}

void HelpPages::CloseHelp() {
    engine::HidePanel(&gameObject());
}

bool HelpPages::isOpen() const {
    return engine::IsShowing(&gameObject());
}

void HelpPages::ShowHelpPage(int page) {
    // page_ is kept within the arrays' range, so shownPage() is a valid index even after a bad
    // request.
    page_ = page >= 0 && page < kPageCount ? page : kRound;
    for (int i = 0; i < kPageCount; ++i) {
        const auto at = static_cast<size_t>(i);
        if (pages[at] != nullptr) pages[at]->SetActive(i == page_);
        if (tabs[at] == nullptr) continue;
        if (auto* skin = tabs[at]->GetComponent<engine::Image>())
            skin->sprite = i == page_ ? tabOpenSkin : tabSkin;
    }
}

}  // namespace tp
