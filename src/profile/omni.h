// The session state: what outlives a screen but not the process. Every field is zero, false
// or empty at start and only its writers change it.
// Thread rule: each engine's main thread has its own copy (thread_local), so several game
// clients can run in one process.
#pragma once

#include <string>

#include "platform/engine/Color.h"

namespace tp {

class omni {
public:
    static inline thread_local std::string temp_room_name;
    static inline thread_local std::string temp_join_frnd_room;
    static inline thread_local int View3D = 0;
    // A table in play keeps the view it opened with: a view chosen meanwhile waits here for
    // the next table (-1: none waits).
    static inline thread_local int View3DNext = -1;
    // The menu's 2D/3D choice: View3D at once, or View3DNext while a table is in play.
    static void ChooseView3D(int view);
    // The view the menu shows as chosen: the waiting one, else View3D.
    static int ChosenView3D() { return View3DNext >= 0 ? View3DNext : View3D; }
    // A table opens or is left: a waiting choice becomes the view.
    static void TakeChosenView3D();
    static inline thread_local bool fb_login = false;
    static inline thread_local bool pun_connected = false;
    static inline thread_local bool pun_roomjoined = false;
    static inline thread_local bool playAsGuest = false;
    static inline thread_local bool InRoomRound = false;
    static inline thread_local float BootAmount = 0.0f;
    static inline thread_local float BootLimit = 0.0f;
    static inline thread_local float MaxBootDouble = 0.0f;
    static inline thread_local int Female_Charct = 0;
    static inline thread_local int RoomType = 0;
    static inline thread_local int Game_Mode = 0;
    static inline thread_local bool isNotConnected = false;
    static inline thread_local float my_Cash = 0.0f;
    static inline thread_local float p_BootAmount = 0.0f;
    static inline thread_local float p_BootLimit = 0.0f;
    static inline thread_local float p_MaxBootDouble = 0.0f;
    static inline thread_local bool AiWonLose = false;
    static inline thread_local float AichipsWL = 0.0f;
    static inline thread_local bool ShowWonLoss = false;
    static inline thread_local float WLchips = 0.0f;
    static inline thread_local int private_GameMode = 0;
    static inline thread_local float frndCash = 0.0f;
    static inline thread_local int frndPrivteReq = 0;
    static inline thread_local float privatTVal = 0.0f;
    static inline thread_local int simpleRoomVal = 0;
    static inline thread_local std::string my_name;
    static inline thread_local std::string my_fb_name;
    static inline thread_local std::string my_fbid;
    static inline thread_local engine::Sprite my_fbpic;
    static inline thread_local bool isFromAi = false;
    static inline thread_local bool isLeaveCall = false;

    // Back to the start-of-process values (a test, or a new client on a reused thread).
    static void ResetAll();
};

}  // namespace tp
