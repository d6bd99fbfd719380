/*
 * Opens and closes the menu's panels, opens the store links and keeps three things in step: the
 * stored sound switch, the toggle's face and the menu music. The sound handlers are named after
 * the face that was tapped, so SoundOnbtn turns sound off and SoundOffbtn turns it on.
 */
#include "menus/Store.h"

#include "platform/engine/Links.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Settings.h"
#include "profile/SoundSwitch.h"
#include "profile/StoreLinks.h"

namespace tp {

void Store::BindOperations(engine::OpTable<Store>& ops) {
    ops.Bind("SoundOnbtn", &Store::SoundOnbtn);
    ops.Bind("SoundOffbtn", &Store::SoundOffbtn);
    ops.Bind("OnStore", &Store::OnStore);
    ops.Bind("CloseStore", &Store::CloseStore);
    ops.Bind("OnSetting", &Store::OnSetting);
    ops.Bind("OffSetting", &Store::OffSetting);
    ops.Bind("MoreGames", &Store::MoreGames);
    ops.Bind("Rate", &Store::Rate);
    ops.Bind("fbOut", &Store::fbOut);
}

void Store::Start() {
    // Runs the handler that leads to the stored state: with sound off, SoundOnbtn stores off again
    // and shows the off face.
    if (!SoundIsOn())
        SoundOnbtn();
    else
        SoundOffbtn();
}

void Store::SoundOnbtn() {
    ShowPanel(SoundOffObj);
    HidePanel(SoundOnObj);
    SetSoundOn(false);
    if (IsShowing(MenuObj)) MenuObj->SendMessage("SoundOff");
}

void Store::SoundOffbtn() {
    HidePanel(SoundOffObj);
    ShowPanel(SoundOnObj);
    // Stored before the message goes out, because MenuSound::SoundOn plays only if the switch
    // already reads on.
    SetSoundOn(true);
    if (IsShowing(MenuObj)) MenuObj->SendMessage("SoundOn");
}

void Store::OnStore() {
    ShowPanel(storeObj);
}
void Store::CloseStore() {
    HidePanel(storeObj);
}
void Store::OnSetting() {
    ShowPanel(SettingObj);
}
void Store::OffSetting() {
    HidePanel(SettingObj);
}

void Store::MoreGames() {
    engine::Links::Open(DeveloperPageUrl(engine::Settings::Current()));
}

void Store::Rate() {
    engine::Links::Open(AppPageUrl(engine::Settings::Current()));
}

// Logging out has no effect in this game.
void Store::fbOut() {}

}  // namespace tp
