/*
 * Holds a view chosen during play in View3DNext until TakeChosenView3D moves it into View3D, and
 * puts the calling thread's session state back to its start values.
 */
#include "profile/omni.h"

namespace tp {

void omni::ChooseView3D(int view) {
    if (pun_roomjoined) {
        View3DNext = view;
        return;
    }
    View3D = view;
    // Drops an older waiting choice too, or the next TakeChosenView3D would bring it back over
    // this one.
    View3DNext = -1;
}

void omni::TakeChosenView3D() {
    if (View3DNext < 0) return;
    View3D = View3DNext;
    View3DNext = -1;
}

// A field added to the class needs its own line here, or it keeps its old value through a reset.
void omni::ResetAll() {
    temp_room_name.clear();
    temp_join_frnd_room.clear();
    View3D = 0;
    View3DNext = -1;
    fb_login = false;
    pun_connected = false;
    pun_roomjoined = false;
    playAsGuest = false;
    InRoomRound = false;
    BootAmount = 0.0f;
    BootLimit = 0.0f;
    MaxBootDouble = 0.0f;
    Female_Charct = 0;
    RoomType = 0;
    Game_Mode = 0;
    isNotConnected = false;
    my_Cash = 0.0f;
    p_BootAmount = 0.0f;
    p_BootLimit = 0.0f;
    p_MaxBootDouble = 0.0f;
    AiWonLose = false;
    AichipsWL = 0.0f;
    ShowWonLoss = false;
    WLchips = 0.0f;
    private_GameMode = 0;
    frndCash = 0.0f;
    frndPrivteReq = 0;
    privatTVal = 0.0f;
    simpleRoomVal = 0;
    my_name.clear();
    my_fb_name.clear();
    my_fbid.clear();
    my_fbpic = engine::Sprite{};
    isFromAi = false;
    isLeaveCall = false;
}

}  // namespace tp
