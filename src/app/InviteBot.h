// What a headless bot does with push invitations, one frame at a time, each step printed on
// stdout for the runs that watch it:
//   --invite NAME: once at a table, sends the friend row named NAME an invitation as its
//   invite button would, and again whenever the button is back while the friend is not
//   seated ("invite sent to NAME room=ROOM");
//   --accept-invites: an invitation's popup is read ("invitation name=.. chips=.. game=..
//   table=.. position=..") and accepted while the bot sits at no table, refused at one
//   ("invitation accepted" / "invitation refused"); the table it followed the friend to is
//   printed once joined ("followed room=ROOM private=0|1 boot=B").
// Thread rule: main thread.
#pragma once

#include <string>

namespace tp {

class InviteBot {
public:
    InviteBot(std::string inviteName, bool acceptInvites)
        : inviteName_(std::move(inviteName)), accept_(acceptInvites) {}

    void Step();

private:
    void Invite();
    void Answer();
    void Followed();

    const std::string inviteName_;
    const bool accept_;
    bool popupSeen_ = false;
    bool following_ = false;
};

}  // namespace tp
