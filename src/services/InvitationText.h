// The invitation a friend's phone receives, as one text of seven fields joined by "_":
// invitee's id, inviter's name, room name, inviter's balance, mode, room type, private
// position (the last four whole numbers); and the query of the game server's invitation
// endpoint that carries it.
// No field can hold "_": a "_" in the inviter's name is sent as a blank, so the name still
// reads and the fields after it stay in place. A text of more or fewer than seven fields is
// not an invitation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tp {

struct Invitation {
    std::string inviteeId;    // 0
    std::string inviterName;  // 1
    std::string roomName;     // 2
    int64_t balance = 0;      // 3
    int mode = 0;             // 4
    int roomType = 0;         // 5: 10 at a private table, else the public level
    int privatePosition = 0;  // 6
};

std::string MakeInvitationText(const Invitation& invitation);
// nullopt unless the text is seven fields with whole numbers at 3 to 6.
std::optional<Invitation> ParseInvitationText(const std::string& text);
// A whole number written plainly ("-5", "12000000"; not "+5", "5.0", " 5", ""), if it is one.
std::optional<int64_t> ParseWholeNumber(const std::string& text);

// "/teenpatti.php?tago=..&msgo=..&wtag=fbid&maqsad=..&mago=..", every value escaped.
std::string InvitationQuery(const std::string& tago, const std::string& msgo, int maqsad,
                            const std::string& mago);
// Percent-escapes everything but the unreserved characters of a URL.
std::string EscapeQueryValue(const std::string& value);

}  // namespace tp
