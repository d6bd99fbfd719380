// Where the social service keeps accounts, friendships, pictures, authorization codes, access
// tokens and shares: one interface, an SQLite file (one node) or a PostgreSQL server (several
// nodes sharing one set of accounts). Codes and tokens arrive here already hashed; the store
// never sees one in the clear.
// Thread rule: any thread; each store serialises its calls on its one connection.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tp::social {

struct Account {
    int64_t id = 0;
    std::string name;
    std::string passwordHash;  // a crypto_pwhash string
};

struct Grant {  // what an authorization code or an access token stands for
    int64_t account = 0;
    std::string scopes;   // space-separated
    int64_t expires = 0;  // unix seconds
};

struct CodeGrant : Grant {
    std::string clientId;
    std::string redirectUri;
    std::string challenge;  // PKCE S256 code challenge
};

struct Share {
    int64_t id = 0;
    int64_t account = 0;
    std::string link, title, description, picture;
    int64_t created = 0;
};

class SocialStore {
public:
    virtual ~SocialStore() = default;

    // The new account's id, or nothing when the name is taken (names compare as stored).
    virtual std::optional<int64_t> CreateAccount(const std::string& name,
                                                 const std::string& passwordHash) = 0;
    virtual std::optional<Account> AccountById(int64_t id) = 0;
    virtual std::optional<Account> AccountByName(const std::string& name) = 0;
    virtual int64_t AccountCount() = 0;

    // Friendship is mutual: one call befriends both ways. False when already friends or the
    // same account.
    virtual bool AddFriend(int64_t a, int64_t b) = 0;
    virtual bool RemoveFriend(int64_t a, int64_t b) = 0;
    // The account's friends, by name.
    virtual std::vector<Account> Friends(int64_t account) = 0;

    // An uploaded picture (PNG bytes); empty clears it.
    virtual void SetPicture(int64_t account, const std::string& png) = 0;
    virtual std::optional<std::string> Picture(int64_t account) = 0;

    virtual void SaveCode(const std::string& codeHash, const CodeGrant& grant) = 0;
    // Takes the code out whatever its age (a code is good once); nothing when unknown.
    virtual std::optional<CodeGrant> TakeCode(const std::string& codeHash) = 0;

    virtual void SaveToken(const std::string& tokenHash, const Grant& grant) = 0;
    virtual std::optional<Grant> FindToken(const std::string& tokenHash) = 0;
    // Drops codes and tokens that expired before `now`.
    virtual void DropExpired(int64_t now) = 0;

    virtual int64_t SaveShare(const Share& share) = 0;
    virtual std::vector<Share> Shares(int64_t account) = 0;
};

// "" or "sqlite": social.db in dataDir; "sqlite:PATH": that file; "postgres://..." or
// "postgresql://...": that server. Throws std::runtime_error when the store cannot open.
std::unique_ptr<SocialStore> OpenStore(const std::string& address, const std::string& dataDir);
std::unique_ptr<SocialStore> OpenSqliteStore(const std::string& path);
std::unique_ptr<SocialStore> OpenPostgresStore(const std::string& url);

}  // namespace tp::social
