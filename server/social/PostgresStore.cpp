// The social store on a PostgreSQL server, so that several server nodes share one set of
// accounts, codes and tokens. One connection, reset once when it is found broken.
#include <libpq-fe.h>

#include <mutex>
#include <stdexcept>

#include "server/social/SocialStore.h"

namespace tp::social {
namespace {

// Under a lock: nodes that start together would otherwise race on "IF NOT EXISTS".
constexpr const char* kSchema = R"(
SELECT pg_advisory_lock(7351001);
CREATE SEQUENCE IF NOT EXISTS account_ids START 100000000000001;
CREATE TABLE IF NOT EXISTS accounts(id BIGINT PRIMARY KEY DEFAULT nextval('account_ids'),
  name TEXT NOT NULL UNIQUE, pwhash TEXT NOT NULL, picture BYTEA);
CREATE TABLE IF NOT EXISTS friends(a BIGINT NOT NULL, b BIGINT NOT NULL, PRIMARY KEY(a, b));
CREATE TABLE IF NOT EXISTS codes(hash TEXT PRIMARY KEY, account BIGINT NOT NULL, scopes TEXT NOT NULL,
  expires BIGINT NOT NULL, client TEXT NOT NULL, redirect TEXT NOT NULL, challenge TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(hash TEXT PRIMARY KEY, account BIGINT NOT NULL, scopes TEXT NOT NULL,
  expires BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS shares(id BIGSERIAL PRIMARY KEY, account BIGINT NOT NULL,
  link TEXT NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL, picture TEXT NOT NULL,
  created BIGINT NOT NULL);
SELECT pg_advisory_unlock(7351001);
)";

// One parameter: text, or bytes sent as binary (a picture).
struct Param {
    std::string value;
    // Also tells Run to send the value by its length. libpq reads a text parameter only up to its
    // first zero byte, which would cut a picture short.
    bool binary = false;
    // Sends SQL NULL and leaves value unused. An empty value without this flag arrives as an empty
    // string.
    bool null = false;
};
Param P(const std::string& s) {
    return Param{s};
}
// Numbers travel as decimal text, and the server takes the type from the column they are used
// with.
Param P(int64_t v) {
    return Param{std::to_string(v)};
}

// Owns one PGresult and clears it once. Moving empties the source, whose destructor then calls
// PQclear on null, which does nothing; copying is ruled out because two owners would clear the
// same result twice.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int rows() const { return PQntuples(r_); }
    // Takes the length from libpq instead of looking for a zero byte, so picture bytes come
    // through whole.
    std::string Text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col),
                           static_cast<size_t>(PQgetlength(r_, row, col)));
    }
    // Needs a reply in text form. A NULL column reads as empty text, on which stoll throws, so
    // nullable columns are tested with Null first.
    int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }
    bool Null(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
    // PQcmdTuples answers with text, empty for a command that has no row count; atoll makes that
    // 0.
    int64_t changed() const { return std::atoll(PQcmdTuples(r_)); }
    // A command without rows and a query with rows report different success codes, so both count.
    // A null result reads as a fatal error and so is not ok.
    bool ok() const {
        const ExecStatusType s = PQresultStatus(r_);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    std::string error() const { return r_ ? PQresultErrorMessage(r_) : "no result"; }

private:
    PGresult* r_;
};

// Each operation goes through Run, which holds the mutex for one statement on the one connection,
// so threads take turns. Rules that must hold across nodes, such as unique names and codes taken
// once, rest on single SQL statements and on keys, because the mutex covers this process only.
class PostgresStore final : public SocialStore {
public:
    explicit PostgresStore(const std::string& url) {
        conn_ = PQconnectdb(url.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The message names the host and the reason, never the password.
            const std::string why = PQerrorMessage(conn_);
            // The destructor doesn't run when a constructor throws, so the connection is closed by
            // hand. The message was copied first because it belongs to the connection.
            PQfinish(conn_);
            throw std::runtime_error("social store (postgres): " + why);
        }
        // The server's notices ("already exists, skipping") are not for the log.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // PQexec accepts several statements in one string, which PQexecParams does not, so the
        // schema can't go through Run.
        Result r(PQexec(conn_, kSchema));
        if (!r.ok()) {
            const std::string why = r.error();
            // Closing the session also gives back the advisory lock if the script stopped before
            // its unlock.
            PQfinish(conn_);
            throw std::runtime_error("social store (postgres): " + why);
        }
    }
    ~PostgresStore() override { PQfinish(conn_); }

    // The database decides whether the name is free, so two nodes signing up the same name can't
    // both succeed. On a conflict no row is returned, and the caller gets nothing instead of an
    // exception.
    std::optional<int64_t> CreateAccount(const std::string& name,
                                         const std::string& passwordHash) override {
        auto r =
            Run("INSERT INTO accounts(name, pwhash) VALUES($1, $2) ON CONFLICT (name) DO "
                "NOTHING RETURNING id",
                {P(name), P(passwordHash)});
        if (r.rows() == 0) return std::nullopt;
        return r.Int(0, 0);
    }
    std::optional<Account> AccountById(int64_t id) override {
        return ReadAccount(Run("SELECT id, name, pwhash FROM accounts WHERE id = $1", {P(id)}));
    }
    std::optional<Account> AccountByName(const std::string& name) override {
        return ReadAccount(Run("SELECT id, name, pwhash FROM accounts WHERE name = $1", {P(name)}));
    }
    int64_t AccountCount() override { return Run("SELECT COUNT(*) FROM accounts", {}).Int(0, 0); }
    // A friendship is one row with the smaller id first. Adding (7, 3) and then (3, 7) meets the
    // same row (3, 7), so the second call changes nothing and answers false. Nobody can befriend
    // themselves.
    bool AddFriend(int64_t a, int64_t b) override {
        if (a == b) return false;
        return Run("INSERT INTO friends(a, b) VALUES($1, $2) ON CONFLICT DO NOTHING",
                   {P(std::min(a, b)), P(std::max(a, b))})
                   .changed() > 0;
    }
    // Orders the pair as AddFriend does; without that, removing (7, 3) would miss the row (3, 7).
    // False means there was no such friendship.
    bool RemoveFriend(int64_t a, int64_t b) override {
        return Run("DELETE FROM friends WHERE a = $1 AND b = $2",
                   {P(std::min(a, b)), P(std::max(a, b))})
                   .changed() > 0;
    }
    // As a pair is stored once, the account may stand in either column, and the union collects the
    // other side of both. The "C" collation sorts by bytes, so the order doesn't depend on the
    // server's locale. The password hash is left empty in these accounts.
    std::vector<Account> Friends(int64_t account) override {
        auto r =
            Run("SELECT id, name, '' FROM accounts WHERE id IN (SELECT b FROM friends WHERE a = $1 "
                "UNION SELECT a FROM friends WHERE b = $1) ORDER BY name COLLATE \"C\", id",
                {P(account)});
        std::vector<Account> out;
        for (int i = 0; i < r.rows(); ++i) out.push_back(Account{r.Int(i, 0), r.Text(i, 1), {}});
        return out;
    }
    // An empty string stores NULL, which removes the picture; Picture then answers nothing.
    void SetPicture(int64_t account, const std::string& png) override {
        Param pic{png, true, png.empty()};
        Run("UPDATE accounts SET picture = $1 WHERE id = $2", {pic, P(account)});
    }
    // An unknown account and an account without a picture give the same empty answer. The reply is
    // asked for in binary, so the column arrives as the raw bytes and not as PostgreSQL's text
    // form of them.
    std::optional<std::string> Picture(int64_t account) override {
        auto r = Run("SELECT picture FROM accounts WHERE id = $1", {P(account)}, true);
        if (r.rows() == 0 || r.Null(0, 0)) return std::nullopt;
        return r.Text(0, 0);
    }
    void SaveCode(const std::string& hash, const CodeGrant& g) override {
        Run("INSERT INTO codes(hash, account, scopes, expires, client, redirect, challenge) "
            "VALUES($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (hash) DO NOTHING",
            {P(hash), P(g.account), P(g.scopes), P(g.expires), P(g.clientId), P(g.redirectUri),
             P(g.challenge)});
    }
    // Reading and deleting are one statement, so of two requests with the same code, even on
    // different nodes, only one gets the row. The expiry is returned without being compared to the
    // clock, which leaves that test to the caller.
    std::optional<CodeGrant> TakeCode(const std::string& hash) override {
        auto r =
            Run("DELETE FROM codes WHERE hash = $1 RETURNING account, scopes, expires, "
                "client, redirect, challenge",
                {P(hash)});
        if (r.rows() == 0) return std::nullopt;
        CodeGrant g;
        // The column numbers follow the RETURNING list above, so the two must change together.
        g.account = r.Int(0, 0);
        g.scopes = r.Text(0, 1);
        g.expires = r.Int(0, 2);
        g.clientId = r.Text(0, 3);
        g.redirectUri = r.Text(0, 4);
        g.challenge = r.Text(0, 5);
        return g;
    }
    void SaveToken(const std::string& hash, const Grant& g) override {
        Run("INSERT INTO tokens(hash, account, scopes, expires) VALUES($1, $2, $3, $4) ON "
            "CONFLICT (hash) DO NOTHING",
            {P(hash), P(g.account), P(g.scopes), P(g.expires)});
    }
    // Unlike TakeCode this leaves the row in place, so a token can be looked up repeatedly. An
    // expired one is still found until DropExpired removes it, which is why the expiry is part of
    // the answer.
    std::optional<Grant> FindToken(const std::string& hash) override {
        auto r = Run("SELECT account, scopes, expires FROM tokens WHERE hash = $1", {P(hash)});
        if (r.rows() == 0) return std::nullopt;
        return Grant{r.Int(0, 0), r.Text(0, 1), r.Int(0, 2)};
    }
    // The comparison is strict: with now at 1000, a row that expires at 999 goes and one at 1000
    // stays. The unit must be the one used when the grants were saved.
    void DropExpired(int64_t now) override {
        Run("DELETE FROM codes WHERE expires < $1", {P(now)});
        Run("DELETE FROM tokens WHERE expires < $1", {P(now)});
    }
    // The id comes from the table's sequence and is returned; one already set in the share is not
    // used.
    int64_t SaveShare(const Share& s) override {
        return Run("INSERT INTO shares(account, link, title, description, picture, created) "
                   "VALUES($1, $2, $3, $4, $5, $6) RETURNING id",
                   {P(s.account), P(s.link), P(s.title), P(s.description), P(s.picture),
                    P(s.created)})
            .Int(0, 0);
    }
    // Newest first, as ids grow with each insert. The account isn't selected, since it is the one
    // asked for.
    std::vector<Share> Shares(int64_t account) override {
        auto r =
            Run("SELECT id, link, title, description, picture, created FROM shares WHERE "
                "account = $1 ORDER BY id DESC",
                {P(account)});
        std::vector<Share> out;
        for (int i = 0; i < r.rows(); ++i)
            out.push_back(Share{r.Int(i, 0), account, r.Text(i, 1), r.Text(i, 2), r.Text(i, 3),
                                r.Text(i, 4), r.Int(i, 5)});
        return out;
    }

private:
    // binaryResult: the reply's columns as bytes (a picture).
    Result Run(const char* sql, const std::vector<Param>& params, bool binaryResult = false) {
        // A libpq connection handles one command at a time, so the lock is kept until the reply
        // has been read, through a reset and second try too.
        std::lock_guard lock(mutex_);
        for (int attempt = 0;; ++attempt) {
            std::vector<const char*> values;
            std::vector<int> lengths, formats;
            for (const auto& p : params) {
                // These pointers lead into params, which outlives the call. An empty string still
                // has a non-null pointer, so it isn't taken for NULL.
                values.push_back(p.null ? nullptr : p.value.data());
                lengths.push_back(static_cast<int>(p.value.size()));
                formats.push_back(p.binary ? 1 : 0);
            }
            Result r(PQexecParams(conn_, sql, static_cast<int>(params.size()), nullptr,
                                  values.data(), lengths.data(), formats.data(),
                                  binaryResult ? 1 : 0));
            // The connection is checked before the result, because a lost connection also shows up
            // as a failed result. Only the first attempt resets and runs the statement again; if
            // the second fails as well, the code below throws. An SQL error on a working
            // connection throws at once.
            if (PQstatus(conn_) != CONNECTION_OK && attempt == 0) {
                PQreset(conn_);
                continue;
            }
            if (!r.ok()) throw std::runtime_error("social store (postgres): " + r.error());
            return r;
        }
    }
    // Expects the columns id, name, pwhash in that order, as both account queries select them.
    static std::optional<Account> ReadAccount(const Result& r) {
        if (r.rows() == 0) return std::nullopt;
        return Account{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2)};
    }

    std::mutex mutex_;
    PGconn* conn_ = nullptr;
};

}  // namespace

// Throws when the connection or the schema fails, so a returned store is connected and has its
// tables.
std::unique_ptr<SocialStore> OpenPostgresStore(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}

}  // namespace tp::social
