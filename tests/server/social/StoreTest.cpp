// The store contract, the same cases against SQLite and against a real PostgreSQL server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "server/social/SocialStore.h"
#include "support/PostgresProcess.h"

namespace tp::social::test {
namespace {

namespace fs = std::filesystem;

// Runs one set of store cases twice, over SQLite in a temporary directory and over a PostgreSQL
// server started for the test. SetUp gives each case an empty store through Open(), and a case
// calls Open() again when it needs a second connection to the same data. The cases thus check both
// what a call returns and what another connection sees afterwards. One plain test beside them
// covers addresses that must fail to open.
struct Backend {
    const char* name;
    bool postgres;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Backend. Without it a failing case would show its parameter as raw bytes.
void PrintTo(const Backend& b, std::ostream* out) {
    *out << b.name;
}

class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam().postgres) {
            pg_ = std::make_unique<tp::test::PostgresProcess>();
            // The skip returns from SetUp with store still null and the test body does not run.
            // TearDown still does, so it must cope with a null store and an empty dir_.
            if (!pg_->ok()) GTEST_SKIP() << "no PostgreSQL server for the test: " << pg_->why();
        } else {
            // The process id keeps runs at the same time apart, and clearing the directory lets
            // counts such as AccountCount() start from zero.
            dir_ = fs::path(::testing::TempDir()) / ("tp_store_" + std::to_string(::getpid()));
            fs::remove_all(dir_);
            fs::create_directories(dir_);
        }
        store = Open();
    }
    void TearDown() override {
        // The store has to close before its files go. With PostgreSQL the order matters too: pg_
        // is declared after store, so it would be destroyed first and end the server under an open
        // connection.
        store.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // A second connection to the same data (another node, or the process after a restart).
    std::unique_ptr<SocialStore> Open() {
        // An empty address selects the SQLite store in the given directory.
        return GetParam().postgres ? OpenStore(pg_->url(), "") : OpenStore("", dir_.string());
    }

    std::unique_ptr<SocialStore> store;

private:
    std::unique_ptr<tp::test::PostgresProcess> pg_;
    fs::path dir_;
};

TEST_P(StoreTest, AccountsHaveOneNameEachAndKeepItExactly) {
    // Quotes, markup, SQL text and 150 more letters in one name: wrong escaping or a cut column
    // would show up as a different name below.
    const std::string odd = "O'Brien \"<b>\"_; DROP TABLE accounts;--" + std::string(150, 'z');
    auto a = store->CreateAccount(odd, "hash-a");
    auto b = store->CreateAccount("second", "hash-b");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_GT(*a, 1000000);  // ids look like a social network's
    // A taken name gives an empty result, not an exception.
    EXPECT_FALSE(store->CreateAccount(odd, "other"));
    EXPECT_EQ(store->AccountByName(odd)->id, *a);
    EXPECT_EQ(store->AccountById(*a)->name, odd);
    EXPECT_EQ(store->AccountById(*a)->passwordHash, "hash-a");
    EXPECT_FALSE(store->AccountByName("Second"));  // names compare exactly
    EXPECT_FALSE(store->AccountById(12345));
    EXPECT_EQ(store->AccountCount(), 2);
    // What one connection wrote, the next one reads.
    store.reset();
    // The first connection is already gone, so these reads come from stored data. The new id must
    // still be above the earlier ones: reopening does not restart the numbering.
    auto again = Open();
    EXPECT_EQ(again->AccountByName(odd)->id, *a);
    EXPECT_GT(again->CreateAccount("third", "h").value(), *b);
}

TEST_P(StoreTest, FriendshipIsMutualAndRemovedOnce) {
    const int64_t a = *store->CreateAccount("a", "h"), b = *store->CreateAccount("b", "h"),
                  c = *store->CreateAccount("c", "h");
    // The two friendships are added from opposite sides, a to c and b to a, and both must show up
    // in the list of a.
    EXPECT_TRUE(store->AddFriend(a, c));
    EXPECT_TRUE(store->AddFriend(b, a));
    EXPECT_FALSE(store->AddFriend(c, a));  // already friends
    EXPECT_FALSE(store->AddFriend(a, a));
    const auto ofA = store->Friends(a);
    ASSERT_EQ(ofA.size(), 2u);
    // b comes first although c was added first, so the list does not follow the order of adding.
    EXPECT_EQ(ofA[0].name, "b");
    EXPECT_EQ(ofA[1].name, "c");
    EXPECT_TRUE(ofA[0].passwordHash.empty());  // a friend list carries no hashes
    ASSERT_EQ(store->Friends(c).size(), 1u);
    EXPECT_EQ(store->Friends(c)[0].id, a);
    // c ends the friendship that a began. The pair is then gone for both sides, and removing it
    // from the other side finds nothing.
    EXPECT_TRUE(store->RemoveFriend(c, a));
    EXPECT_FALSE(store->RemoveFriend(a, c));
    EXPECT_TRUE(store->Friends(c).empty());
    EXPECT_EQ(store->Friends(a).size(), 1u);
}

TEST_P(StoreTest, ACodeIsTakenOnceAndTokensExpire) {
    const int64_t a = *store->CreateAccount("a", "h");
    CodeGrant g;
    g.account = a;
    g.scopes = "public_profile user_friends";
    // This lies far in the past on a real clock, yet TakeCode below still returns the grant:
    // expiry takes effect through DropExpired and the time passed to it.
    g.expires = 1000;
    g.clientId = "teenpatti";
    g.redirectUri = "http://127.0.0.1:5000/fb";
    g.challenge = "challenge";
    store->SaveCode("code-hash", g);
    auto other = Open();  // another node takes it: the first may not take it again
    auto taken = other->TakeCode("code-hash");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->account, a);
    EXPECT_EQ(taken->redirectUri, g.redirectUri);
    EXPECT_EQ(taken->challenge, "challenge");
    EXPECT_EQ(taken->scopes, g.scopes);
    EXPECT_FALSE(store->TakeCode("code-hash"));
    EXPECT_FALSE(store->TakeCode("never-saved"));

    store->SaveToken("t1", Grant{a, "public_profile", 2000});
    store->SaveToken("t2", Grant{a, "public_profile", 3000});
    EXPECT_EQ(other->FindToken("t1")->expires, 2000);
    store->SaveCode("old-code", g);
    // At 2500 the token ending at 2000 and the code ending at 1000 go, while the token ending at
    // 3000 stays.
    store->DropExpired(2500);
    EXPECT_FALSE(store->FindToken("t1"));
    EXPECT_TRUE(store->FindToken("t2"));
    EXPECT_FALSE(store->TakeCode("old-code"));
}

TEST_P(StoreTest, PicturesAndSharesKeepTheirBytes) {
    const int64_t a = *store->CreateAccount("a", "h");
    EXPECT_FALSE(store->Picture(a));
    std::string png = "\x89PNG\r\n\x1a\n";
    // The explicit length is needed: built from the literal alone, the string would end at the
    // first zero byte and add nothing.
    png += std::string("\0\0\xff\x01", 4);  // bytes a text column would cut
    store->SetPicture(a, png);
    EXPECT_EQ(store->Picture(a).value(), png);
    // Storing empty bytes removes the picture, so the account reads as having none.
    store->SetPicture(a, "");
    EXPECT_FALSE(store->Picture(a));

    Share s{0, a, "https://x.example/", "Teen Patti", "Look I'm sharing a link", "", 77};
    const int64_t first = store->SaveShare(s);
    // Saving the same struct again adds a second share with a higher id and does not replace the
    // first.
    s.title = "second";
    EXPECT_GT(store->SaveShare(s), first);
    const auto shares = Open()->Shares(a);
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].title, "second");  // newest first
    EXPECT_EQ(shares[1].description, "Look I'm sharing a link");
    EXPECT_EQ(shares[1].created, 77);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest,
                         ::testing::Values(Backend{"sqlite", false}, Backend{"postgres", true}),
                         [](const ::testing::TestParamInfo<Backend>& p) {
                             // This becomes the end of the test's name, as in
                             // "Backends/StoreTest.FriendshipIsMutualAndRemovedOnce/sqlite".
                             // GoogleTest accepts only letters, digits and underscores here.
                             return std::string(p.param.name);
                         });

TEST(StoreAddress, OnlyKnownKindsOpen) {
    // A directory is given as well, so an unknown scheme must not fall back to SQLite.
    EXPECT_THROW(OpenStore("mysql://x", "/tmp"), std::runtime_error);
    // A PostgreSQL address where nothing listens fails with a reason, not a hang.
    EXPECT_THROW(OpenStore("postgres://tp@127.0.0.1:1/postgres?connect_timeout=2", ""),
                 std::runtime_error);
}

}  // namespace
}  // namespace tp::social::test
