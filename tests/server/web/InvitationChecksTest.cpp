// The checks "/teenpatti.php" puts a sender through, on a clock the test steps: a sender's
// limit counts the last minute only, and a refusal never reaches delivery.
#include <gtest/gtest.h>

#include "server/web/InvitationChecks.h"

namespace tp::web {
namespace {

class InvitationChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        InvitationChecks c;
        c.sender = [](const std::string& token) -> std::optional<std::string> {
            if (token == "t-asha") return "1";
            if (token == "t-bina") return "2";
            return std::nullopt;
        };
        c.friends = [](const std::string& a, const std::string& b) {
            return (a == "1" && b == "2") || (a == "2" && b == "1");
        };
        c.deliver = [this](const Invitation&) {
            ++delivered;
            return 1;
        };
        c.perMinute = 2;
        c.clock = [this] { return now; };
        sink = MakeCheckedInvitationSink(std::move(c));
    }
    InvitationAnswer Send(const std::string& authorization, const std::string& to,
                          const std::string& tagName = "fbid") {
        return sink({Invitation{to, "hi", tagName, 1, to + "_A_r_1_1_1_0"}, authorization});
    }

    std::chrono::steady_clock::time_point now{};
    int delivered = 0;
    InvitationSink sink;
};

TEST_F(InvitationChecksTest, EachRefusalHasItsStatusAndSendsNothing) {
    const struct {
        const char* what;
        std::string authorization, to, tagName;
        int status;
    } cases[] = {
        {"another tag", "Bearer t-asha", "2", "level", 400},
        {"no header", "", "2", "fbid", 401},
        {"bearer without a token", "Bearer ", "2", "fbid", 401},
        {"token far too long", "Bearer " + std::string(600, 'x'), "2", "fbid", 401},
        {"unknown token", "Bearer t-nobody", "2", "fbid", 401},
        {"not a friend", "Bearer t-asha", "3", "fbid", 403},
        {"oneself", "Bearer t-asha", "1", "fbid", 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const InvitationAnswer a = Send(c.authorization, c.to, c.tagName);
        EXPECT_EQ(a.status, c.status);
        EXPECT_FALSE(a.error.empty());
    }
    EXPECT_EQ(delivered, 0);
    // The scheme's case does not matter.
    EXPECT_EQ(Send("bearer t-asha", "2").status, 200);
    EXPECT_EQ(delivered, 1);
}

TEST_F(InvitationChecksTest, TheLimitCountsTheLastMinuteOfEachSender) {
    EXPECT_EQ(Send("Bearer t-asha", "2").status, 200);
    now += std::chrono::seconds(30);
    EXPECT_EQ(Send("Bearer t-asha", "2").status, 200);
    EXPECT_EQ(Send("Bearer t-asha", "2").status, 429);
    EXPECT_EQ(Send("Bearer t-bina", "1").status, 200);  // his own count
    // A minute after the first, one place is free again; the refused one took none.
    now += std::chrono::seconds(30);
    EXPECT_EQ(Send("Bearer t-asha", "2").status, 200);
    EXPECT_EQ(Send("Bearer t-asha", "2").status, 429);
    EXPECT_EQ(delivered, 4);
}

}  // namespace
}  // namespace tp::web
