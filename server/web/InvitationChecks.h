// What "/teenpatti.php" checks before it sends: the query alone would let anyone push any
// text to anyone, so the sender shows his social access token, the invitee must be his
// friend, and a sender has a number of invitations a minute. Who the token stands for and
// who is whose friend come from the social network, the sending from the push service; the
// server process joins them (server/app). Thread rule: the sink runs on the HTTP threads.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "server/web/Invitation.h"

namespace tp::web {

// A checked query with what came beside it.
struct InvitationRequest {
    Invitation invitation;
    std::string authorization;  // the request's Authorization header, as sent
};

struct InvitationAnswer {
    int status = 200;
    std::string error;  // why it was refused (status not 200)
    int sent = 0;       // devices it was queued for
};

// Hands a checked invitation on for delivery. Called on an HTTP thread.
using InvitationSink = std::function<InvitationAnswer(const InvitationRequest&)>;

struct InvitationChecks {
    // The social id of the account a bearer token stands for; nothing when the token is
    // unknown or expired.
    std::function<std::optional<std::string>(const std::string& token)> sender;
    // Whether the two social ids are friends.
    std::function<bool(const std::string& a, const std::string& b)> friends;
    // Sends the invitation; answers how many devices it was queued for.
    std::function<int(const Invitation&)> deliver;
    int perMinute = 10;  // invitations a sender may send in any minute; 0: no limit
    // Steady time, for the limit; the steady clock when empty.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

// The sink that refuses with 400 (a tag other than "fbid"), 401 (no or a bad token), 403
// (not a friend) or 429 (over the limit), sending nothing, and delivers the rest.
InvitationSink MakeCheckedInvitationSink(InvitationChecks checks);

}  // namespace tp::web
