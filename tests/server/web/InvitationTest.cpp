// The checks of the invitation query, without HTTP: the edges of each field.
#include <gtest/gtest.h>

#include "server/web/Invitation.h"

namespace tp::web::test {
namespace {

// Passes query fields straight to ParseInvitationQuery and checks which ones it accepts. Query()
// fills in a complete request, so each case changes only the fields it is about. Every case then
// expects either an invitation or an error text, and not both.
std::multimap<std::string, std::string> Query(
    const std::string& mago, const std::string& msgo = "A Invite you.\nTab to Join ",
    const std::string& maqsad = "1") {
    return {
        {"tago", "100042"}, {"msgo", msgo}, {"wtag", "fbid"}, {"maqsad", maqsad}, {"mago", mago}};
}

TEST(InvitationQuery, AcceptsWhatTheGameSendsAndRefusesWhatItsAppWouldIgnore) {
    // With purpose "1", also written "0001", mago must have the game's underscore-separated form;
    // purpose "2" takes free text, but not empty text or a line break. Eighteen nines pass as a
    // balance, while nineteen exceed the signed 64-bit maximum of 9223372036854775807. A message
    // may hold a newline but no tab, and its bytes must be valid UTF-8.
    const struct {
        std::multimap<std::string, std::string> query;
        bool ok;
    } cases[] = {
        {Query("100042_Asha_room-17_12000000_2_4_0"), true},
        {Query("100042_Asha_room-17_0_10_10_3"), true},
        {Query("100042__room_-5_1_1_0"), true},  // empty name, negative balance: the app reads them
        {Query("100042_Āšä 名前_room_1_1_1_0", "Āšä 名前 Invite you.\nTab to Join "),
         true},                                       // names in UTF-8
        {Query("anything at all", "hi", "2"), true},  // other purposes carry free text
        {Query("100042_Asha_room_1_1_1_0", "hi", "0001"), true},
        {Query("100042_Asha_room_1_1_1_0", "hi", "1234567890"), false},  // too many digits
        {Query("100042_Asha_room_999999999999999999_1_1_0"), true},
        {Query("100042_Asha_room_9999999999999999999_1_1_0"), false},
        {Query("100042_Asha_room_1_1_1_0", "tab\there"), false},
        {Query("100042_Asha_room_1_1_1_0", "\xC0\xAF"), false},      // overlong encoding
        {Query("100042_Asha_room_1_1_1_0", "\xED\xA0\x80"), false},  // a surrogate
        {Query("100042_Asha_room_1_1_1_0", "cut \xE2\x82"), false},  // cut short
        {Query("100042_Asha_room_1_1_1_0", std::string(1024, 'x')), true},
        {Query("", "hi", "2"), false},
        {Query("a\nb", "hi", "2"), false},
        {Query("_Asha_room_1_1_1_0"), false},
        {Query("100042_Asha_room_1_1_1_+0"), false},
    };
    for (const auto& c : cases) {
        const InvitationParse p = ParseInvitationQuery(c.query);
        // Both lookups are safe to dereference because Query() always sets these keys.
        EXPECT_EQ(p.invitation.has_value(), c.ok)
            << c.query.find("mago")->second << " / " << c.query.find("msgo")->second << ": "
            << p.error;
        EXPECT_EQ(p.error.empty(), c.ok);
    }
}

TEST(InvitationQuery, ExtraKeysAreLeftAlone) {
    auto q = Query("100042_Asha_room_1_1_1_0");
    q.emplace("nocache", "123");
    const InvitationParse p = ParseInvitationQuery(q);
    ASSERT_TRUE(p.invitation) << p.error;
    // The whole mago value comes back as it was sent, not split into its parts.
    EXPECT_EQ(p.invitation->data, "100042_Asha_room_1_1_1_0");
}

}  // namespace
}  // namespace tp::web::test
