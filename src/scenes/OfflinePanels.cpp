// The panels over the offline table: the table information, the help, the leave
// question, the chips message and the loading cover.
#include <string>

#include "levels/CheckRoomInfo.h"
#include "offline/GameController.h"
#include "offline/GamePlay.h"
#include "platform/art/ArtIds.h"
#include "scenes/HelpPanel.h"
#include "scenes/OfflineParts.h"

namespace tp::offline_table {

namespace {

// A full-screen dimmer that blocks taps behind a panel; starts hidden.
GameObject* HiddenCover(UiBuilder& b, const std::string& name) {
    GameObject* obj = b.Cover(name, nullptr);
    // Hidden before the caller adds its contents, which then stay out of sight until the cover
    // itself is switched on.
    obj->SetActive(false);
    return obj;
}

}  // namespace

void BuildTableInfoPanel(OfflineParts& p) {
    UiBuilder& b = p.b;
    GameController& controller = p.controller;
    // Shown as a round starts: it sits between the dealer and the user's cards, so the cards and
    // the See button stay in sight.
    GameObject* info = b.Pic("TableInfoObj", nullptr, 430, 122, 420, 336, art::kPanel);
    // Height for exactly three rows: they start at 0, 52 and 104, and the last line, at 104 + 38
    // with a thickness of 2, ends at 144. A fourth row would run into the mode row below.
    GameObject* texts = b.Node("InfoTexts", info, 30, 72, 360, 144);
    const char* rowNames[3] = {"Boot Value", "Chaal Limit", "Pot Limit"};
    for (int r = 0; r < 3; ++r) {
        const float y = 52.0f * r;
        const std::string n = std::to_string(r);
        b.LabelNode("InfoName" + n, texts, 0, y, 180, 30, rowNames[r], 22, kWhite,
                    Text::Align::Left);
        // Left empty here; name and value each take half of the 360 width, one aligned left and
        // the other right.
        b.LabelNode("InfoValue" + n, texts, 180, y, 180, 30, "", 22, kGold, Text::Align::Right,
                    true);
        b.Pic("InfoLine" + n, texts, 0, y + 38, 360, 2, "", Color{1, 1, 1, 0.3f});
    }
    b.Title("InfoTitle", info, 420, "Table Info");
    GameObject* modeRow = b.Node("TellMode", info, 30, 224, 360, 30);
    b.LabelNode("ModeName", modeRow, 0, 0, 360, 30, "Regular", 22, kSoft);
    b.Button("InfoBackBtn", info, 150, 268, 120, 52, art::kButtonGreen, "OK", 24,
             [&controller] { controller.InfoBackBtn(); });
    info->SetActive(false);
    // The controller and the room info get the same object, so there is one panel with two
    // holders.
    controller.TableInfoObj = info;
    p.roomInfo.OnTableInfo = info;
    p.roomInfo.TellMode = modeRow;
}

void BuildHelpPanel(OfflineParts& p) {
    GameController& controller = p.controller;
    // The tp:: prefix picks the shared builder over this function's own name. The handler ignores
    // the HelpPages it is given and leaves closing to the controller, which holds the cover.
    controller.HelpObj = tp::BuildHelpPanel(p.b, nullptr, HelpPlace::OfflineTable,
                                            [&controller](HelpPages&) { controller.OffHelpObj(); });
}

void BuildQuitPanel(OfflineParts& p) {
    UiBuilder& b = p.b;
    GameController& controller = p.controller;
    GameObject* quit = HiddenCover(b, "QuitObj");
    GameObject* quitPanel = b.CentredPanel("QuitPanel", quit, 480, 260, "QuitTitle", "Leave Table");
    Text& quitText =
        b.LabelNode("QuitText", quitPanel, 20, 70, 440, 96, "Do you want to leave the table?", 24);
    quitText.wrap = true;
    // Two buttons of 140 with 40 between them leave 80 on either side of the 480 wide panel.
    b.Button("YesQuit", quitPanel, 80, 176, 140, 56, art::kButtonRed, "Yes", 24,
             [&controller] { controller.YesQuit(); });
    b.Button("NoQuit", quitPanel, 260, 176, 140, 56, art::kButtonGreen, "No", 24,
             [&controller] { controller.NoQuit(); });
    controller.QuitObj = quit;
    // Handed over besides the cover, so the controller can reach the question's text without
    // searching for it.
    controller.QuitText = &quitText;
}

void BuildChipsMessage(OfflineParts& p) {
    UiBuilder& b = p.b;
    GamePlay& gamePlay = p.gamePlay;
    GameObject* err = HiddenCover(b, "ErrCashObj");
    GameObject* errPanel =
        b.CentredPanel("ErrCashPanel", err, 560, 280, "ErrCashTitle", "Not Enough Chips");
    Text& errText =
        b.LabelNode("ErrCashText", errPanel, 30, 76, 500, 100,
                    "You do not have enough chips.\nGo back to the menu to collect more.", 24);
    // The line break parts the two sentences; wrapping still applies to either one if it is wider
    // than 500.
    errText.wrap = true;
    b.Button("CancleErrBtn", errPanel, 210, 200, 140, 56, art::kButtonGreen, "OK", 24,
             [&gamePlay] { gamePlay.CancleErrBtn(); });
    // Goes to GamePlay, which also answers the OK button, while the other panels here belong to
    // the controller.
    gamePlay.ErrCashObj = err;
}

void BuildLoadingCover(OfflineParts& p) {
    GameObject* loading = HiddenCover(p.b, "LoadingAiObj");
    // Ring and text share the screen's middle: 590 + 50 and 440 + 200 are both 640.
    GameObject* spinner = p.b.Pic("LoadingRing", loading, 590, 290, 100, 100, art::kRingSplash);
    UiBuilder::Spinner(spinner, "spin");
    p.b.LabelNode("LoadingText", loading, 440, 400, 400, 40, "Loading...", 26);
    // The cover has no button, so the player cannot dismiss it; it has to be hidden through this
    // pointer.
    p.controller.LoadingAiObj = loading;
}

}  // namespace tp::offline_table
