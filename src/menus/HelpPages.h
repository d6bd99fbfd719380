// The help: one panel of pages (how a round goes, the order of the hands, and a page each
// for the Joker, Muflis and Hukam tables) with a tab per page along its top. It sits on the
// dimmed cover that holds the panel; the cover's menu panel ("HelpAnim" on its first child)
// shows and hides it, so the back key of the menu and of either table closes it like any
// other panel. The menu, the online table and the offline table open it by name
// ("OpenHelp" with a page, "OpenHelpForMode" with a game mode) and close it ("CloseHelp").
// Thread rule: main thread of the owning engine.
#pragma once

#include <array>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp {

class HelpPages : public engine::Component {
public:
    enum Page { kRound = 0, kHands, kJoker, kMuflis, kHukam, kPageCount };

    std::array<engine::GameObject*, kPageCount> pages{};
    std::array<engine::GameObject*, kPageCount> tabs{};  // the open page's tab is lit
    engine::Sprite tabSkin, tabOpenSkin;
    // What the round does while the help is open, shown when a table opens it.
    engine::GameObject* tableNote = nullptr;

    TP_OPERATIONS(HelpPages)

public:
    // Shows the panel on a page (a page out of range: the first), as the menu opens it.
    void OpenHelp(int page);
    // As a table opens it: on the page of the table's game (its variant's page, the round
    // page at a regular table), with the table's note.
    void OpenHelpForMode(int gameMode);
    void CloseHelp();
    void ShowHelpPage(int page);

    int shownPage() const { return page_; }
    // Showing and not on its way out.
    bool isOpen() const;
    static int PageOfMode(int gameMode);

private:
    int page_ = kRound;
};

}  // namespace tp
