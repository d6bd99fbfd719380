// An invitation to a table as the game sends it to "/teenpatti.php": meant for every phone
// whose tag named `tagName` equals `tag`, with the additional data "key" = purpose and
// "value" = data (delivered by a push service, which is not built yet).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tp::web {

inline constexpr int kPurposeInvitation = 1;

struct Invitation {
    std::string tag;      // "tago": the invitee's social id
    std::string message;  // "msgo": shown by the invitee's phone (may hold a line break)
    std::string tagName;  // "wtag": which push tag holds the id ("fbid")
    int purpose = 0;      // "maqsad"
    std::string data;     // "mago": for an invitation, seven fields joined by "_"
};

struct InvitationParse {
    std::optional<Invitation> invitation;
    std::string error;  // why the query was refused, for the 400 answer
};

// Checks the decoded query of a request. An invitation (purpose 1) must carry the seven
// fields the invitee's app reads: room name present, balance, mode, room type and private
// position whole numbers; the app ignores anything else, so it is refused here.
InvitationParse ParseInvitationQuery(const std::multimap<std::string, std::string>& params);

}  // namespace tp::web
