// Codes, verifiers, passwords and tokens never reach the log, even when a request fails inside
// the service and its failure is logged: a store that breaks on the calls that carry them.
#include "SocialFixture.h"

namespace tp::social::test {
namespace {

// The SQLite store, breaking on the calls named.
class BreakingStore final : public SocialStore {
public:
    explicit BreakingStore(std::unique_ptr<SocialStore> inner) : inner_(std::move(inner)) {}
    // Off at first, so a test can sign up and get a working code and token through the wrapped
    // store before any call starts to fail.
    bool breakTokens = false;

    std::optional<int64_t> CreateAccount(const std::string& n, const std::string& h) override {
        return inner_->CreateAccount(n, h);
    }
    std::optional<Account> AccountById(int64_t id) override { return inner_->AccountById(id); }
    std::optional<Account> AccountByName(const std::string& n) override {
        return inner_->AccountByName(n);
    }
    int64_t AccountCount() override { return inner_->AccountCount(); }
    bool AddFriend(int64_t a, int64_t b) override { return inner_->AddFriend(a, b); }
    bool RemoveFriend(int64_t a, int64_t b) override { return inner_->RemoveFriend(a, b); }
    std::vector<Account> Friends(int64_t a) override { return inner_->Friends(a); }
    void SetPicture(int64_t a, const std::string& p) override { inner_->SetPicture(a, p); }
    std::optional<std::string> Picture(int64_t a) override { return inner_->Picture(a); }
    void SaveCode(const std::string& h, const CodeGrant& g) override { inner_->SaveCode(h, g); }
    std::optional<CodeGrant> TakeCode(const std::string& h) override { return inner_->TakeCode(h); }
    // The throw comes before the inner store is touched, so a failed save leaves no token behind.
    // TakeCode has no such switch, so the code itself can still be taken.
    void SaveToken(const std::string& h, const Grant& g) override {
        if (breakTokens) throw std::runtime_error("disk full");
        inner_->SaveToken(h, g);
    }
    std::optional<Grant> FindToken(const std::string& h) override {
        if (breakTokens) throw std::runtime_error("connection lost");
        return inner_->FindToken(h);
    }
    void DropExpired(int64_t now) override { inner_->DropExpired(now); }
    int64_t SaveShare(const Share& s) override { return inner_->SaveShare(s); }
    std::vector<Share> Shares(int64_t a) override { return inner_->Shares(a); }

private:
    std::unique_ptr<SocialStore> inner_;
};

class SecretsInLogsTest : public SocialFixture {
protected:
    // The base SetUp has to run first, because it creates dir, where b.db is placed. Its Start
    // brings up a service on the ordinary store, and the second Start replaces that service with
    // one over the breaking store. The raw pointer is taken before the move, since store is null
    // afterwards.
    void SetUp() override {
        SocialFixture::SetUp();
        auto store = std::make_unique<BreakingStore>(OpenSqliteStore((dir / "b.db").string()));
        breaking = store.get();
        Start(TestConfig(), std::move(store));
    }
    // Not owned here: the store was handed to Start, so this pointer is of use only until another
    // Start or TearDown drops that service.
    BreakingStore* breaking = nullptr;
};

TEST_F(SecretsInLogsTest, AFailedExchangeOrGraphCallLogsNoSecret) {
    Browser b = SignedUp("Quiet");
    const std::string token = TokenFor(b);
    // A second code, because TokenFor has already spent its own. Both are obtained before the
    // switch is turned on, as issuing a token goes through SaveToken.
    const std::string code = Code(b);
    breaking->breakTokens = true;
    ::testing::internal::CaptureStderr();
    auto exchange = Exchange(code);
    // The token travels in the query as well as in the header, so a log line that copied the whole
    // request target would contain it.
    auto me = Graph("/me?fields=name&access_token=" + token, token);
    auto login = b.LogIn("Quiet", "a wrong password");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Checked only after the capture has ended: a failed ASSERT returns at once and would
    // otherwise leave stderr captured.
    ASSERT_TRUE(exchange && me);
    EXPECT_EQ(exchange->status, 500);
    EXPECT_EQ(me->status, 500);
    EXPECT_EQ(GraphErrorCode(me), 2);
    // These two searches show that both failures were really logged. Without them an empty log
    // would pass the loop below.
    EXPECT_NE(err.find("/oauth/access_token"), std::string::npos) << "the failure is logged";
    EXPECT_NE(err.find("/me"), std::string::npos) << err;
    for (const std::string& secret : {code, token, std::string(kVerifier), std::string(kPassword),
                                      std::string("a wrong password")})
        EXPECT_EQ(err.find(secret), std::string::npos) << "logged: " << err;
}

}  // namespace
}  // namespace tp::social::test
