// The social store in one SQLite file: WAL, synchronous FULL, so a committed sign-up, friend
// or token survives a crash of the process or the machine.
#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "server/social/SocialStore.h"

namespace tp::social {
namespace {

// Keeps the social service's data in one SQLite connection and picks which store an address opens.
// OpenStore turns the address into a path or hands it to the PostgreSQL opener; SqliteStore then
// opens the file, sets its modes, creates the tables and seeds the account ids. Its public methods
// take the mutex first, then build a local Statement, bind values, step it and copy the columns
// out. That order means the statement is finalized before the lock is released, and the
// connection's change count and last row id still belong to the caller's own statement when read.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
  pwhash TEXT NOT NULL, picture BLOB);
CREATE TABLE IF NOT EXISTS friends(a INTEGER NOT NULL, b INTEGER NOT NULL, PRIMARY KEY(a, b));
CREATE TABLE IF NOT EXISTS codes(hash TEXT PRIMARY KEY, account INTEGER NOT NULL, scopes TEXT NOT NULL,
  expires INTEGER NOT NULL, client TEXT NOT NULL, redirect TEXT NOT NULL, challenge TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(hash TEXT PRIMARY KEY, account INTEGER NOT NULL, scopes TEXT NOT NULL,
  expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS shares(id INTEGER PRIMARY KEY AUTOINCREMENT, account INTEGER NOT NULL,
  link TEXT NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL, picture TEXT NOT NULL,
  created INTEGER NOT NULL);
)";

// The first account id: ids look like a social network's, long numbers, never 0 or 1.
constexpr int64_t kFirstId = 100000000000001;

// One prepared statement, finalized on scope exit. Parameters count from 1 and columns from 0, as
// in SQLite; Bind returns the statement so that calls chain into Step.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // A failed prepare leaves stmt_ null, so throwing here, where the destructor will not run,
        // leaks nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("social store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries may be bound. An empty
        // string has a non-null data pointer and is stored as empty text, not NULL, which the NOT
        // NULL columns rely on.
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Matches the primary result code, which is what the connection reports while extended
        // result codes stay off. CreateAccount catches this type to tell a taken name from a real
        // failure.
        if (rc == SQLITE_CONSTRAINT) throw Constraint();
        throw std::runtime_error(std::string("social store: ") + sqlite3_errmsg(db_));
    }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) {
        // Reading as a blob with an explicit length serves both text and pictures and keeps
        // embedded zero bytes. The pointer lasts only until the next step, hence the copy; NULL
        // and zero-length values both give an empty string.
        const void* p = sqlite3_column_blob(stmt_, col);
        const int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
    bool Null(int col) { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

    struct Constraint {};

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStore final : public SocialStore {
public:
    explicit SqliteStore(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
            // The message belongs to the connection, so it is copied before the close. SQLite
            // usually supplies a handle even when opening fails, and that handle must be closed
            // too.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("social store " + path + ": " + why);
        }
        // Set before the first statement, so that a lock held by another connection is waited on
        // for up to 5 seconds instead of failing at once.
        sqlite3_busy_timeout(db_, 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        // Safe to repeat on each open, but IF NOT EXISTS leaves an existing table untouched: a
        // column added to the schema text does not reach older files.
        Exec(kSchema);
        // AUTOINCREMENT continues from the stored seq, so seeding 100000000000000 makes the first
        // account 100000000000001. It must follow the schema, which brings sqlite_sequence into
        // being. The NOT EXISTS test stops a reopened file from gaining a second row, as that
        // table has no unique key.
        Exec(("INSERT OR IGNORE INTO sqlite_sequence(name, seq) SELECT 'accounts', " +
              std::to_string(kFirstId - 1) +
              " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'accounts')")
                 .c_str());
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    std::optional<int64_t> CreateAccount(const std::string& name,
                                         const std::string& passwordHash) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "INSERT INTO accounts(name, pwhash) VALUES(?, ?)");
        s.Bind(1, name).Bind(2, passwordHash);
        try {
            s.Step();
        } catch (const Statement::Constraint&) {
            // The UNIQUE name column refused the insert, so no row was added.
            return std::nullopt;
        }
        return sqlite3_last_insert_rowid(db_);
    }
    std::optional<Account> AccountById(int64_t id) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT id, name, pwhash FROM accounts WHERE id = ?");
        s.Bind(1, id);
        return ReadAccount(s);
    }
    std::optional<Account> AccountByName(const std::string& name) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT id, name, pwhash FROM accounts WHERE name = ?");
        s.Bind(1, name);
        return ReadAccount(s);
    }
    int64_t AccountCount() override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT COUNT(*) FROM accounts");
        // COUNT yields one row even for an empty table, so the result of Step needs no check.
        s.Step();
        return s.Int(0);
    }
    bool AddFriend(int64_t a, int64_t b) override {
        // Without this, a pair (a, a) would list the account as its own friend.
        if (a == b) return false;
        std::lock_guard lock(mutex_);
        Statement s(db_, "INSERT OR IGNORE INTO friends(a, b) VALUES(?, ?)");
        // A friendship is one row with the smaller id first: adding (7, 3) stores (3, 7), and a
        // later (3, 7) hits the primary key, is ignored, changes 0 rows and returns false.
        s.Bind(1, std::min(a, b)).Bind(2, std::max(a, b)).Step();
        return sqlite3_changes(db_) > 0;
    }
    bool RemoveFriend(int64_t a, int64_t b) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "DELETE FROM friends WHERE a = ? AND b = ?");
        // Must order the ids as AddFriend does, or the row would not be found.
        s.Bind(1, std::min(a, b)).Bind(2, std::max(a, b)).Step();
        return sqlite3_changes(db_) > 0;
    }
    std::vector<Account> Friends(int64_t account) override {
        std::lock_guard lock(mutex_);
        // The account may sit on either side of a pair, so both are searched: with (3, 7) and (7,
        // 9), account 7 gets 9 from the first select and 3 from the second. The empty third column
        // fits ReadAccount and keeps password hashes out of the list.
        Statement s(db_,
                    "SELECT id, name, '' FROM accounts WHERE id IN (SELECT b FROM friends WHERE "
                    "a = ?1 UNION SELECT a FROM friends WHERE b = ?1) ORDER BY name, id");
        s.Bind(1, account);
        std::vector<Account> out;
        while (auto a = ReadAccount(s)) out.push_back(*a);
        return out;
    }
    void SetPicture(int64_t account, const std::string& png) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "UPDATE accounts SET picture = ? WHERE id = ?");
        // A parameter left unbound is NULL, which is how an empty picture clears the column.
        if (!png.empty()) s.BindBlob(1, png);
        s.Bind(2, account).Step();
    }
    std::optional<std::string> Picture(int64_t account) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT picture FROM accounts WHERE id = ?");
        s.Bind(1, account);
        // An unknown account and one without a picture give the same answer.
        if (!s.Step() || s.Null(0)) return std::nullopt;
        return s.Text(0);
    }
    void SaveCode(const std::string& hash, const CodeGrant& g) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "INSERT OR REPLACE INTO codes(hash, account, scopes, expires, client, "
                    "redirect, challenge) VALUES(?, ?, ?, ?, ?, ?, ?)");
        s.Bind(1, hash).Bind(2, g.account).Bind(3, g.scopes).Bind(4, g.expires);
        s.Bind(5, g.clientId).Bind(6, g.redirectUri).Bind(7, g.challenge).Step();
    }
    std::optional<CodeGrant> TakeCode(const std::string& hash) override {
        std::lock_guard lock(mutex_);
        // Deleting and reading in one statement means two callers with the same code cannot both
        // get the grant. Expiry is not tested here; the caller has grant.expires for that.
        Statement s(db_,
                    "DELETE FROM codes WHERE hash = ? RETURNING account, scopes, expires, "
                    "client, redirect, challenge");
        s.Bind(1, hash);
        if (!s.Step()) return std::nullopt;
        CodeGrant g;
        g.account = s.Int(0);
        g.scopes = s.Text(1);
        g.expires = s.Int(2);
        g.clientId = s.Text(3);
        g.redirectUri = s.Text(4);
        g.challenge = s.Text(5);
        // Runs the statement to its end so the delete commits before the grant is returned; an
        // error there throws instead.
        while (s.Step()) {
        }
        return g;
    }
    void SaveToken(const std::string& hash, const Grant& g) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "INSERT OR REPLACE INTO tokens(hash, account, scopes, expires) "
                    "VALUES(?, ?, ?, ?)");
        s.Bind(1, hash).Bind(2, g.account).Bind(3, g.scopes).Bind(4, g.expires).Step();
    }
    // Returns a token even when it is past its expiry, until DropExpired removes it, so callers
    // must compare expires themselves.
    std::optional<Grant> FindToken(const std::string& hash) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT account, scopes, expires FROM tokens WHERE hash = ?");
        s.Bind(1, hash);
        if (!s.Step()) return std::nullopt;
        return Grant{s.Int(0), s.Text(1), s.Int(2)};
    }
    void DropExpired(int64_t now) override {
        std::lock_guard lock(mutex_);
        // The comparison is strict: a code expiring at 1000 survives a call with now 1000 and goes
        // at 1001.
        Statement(db_, "DELETE FROM codes WHERE expires < ?").Bind(1, now).Step();
        Statement(db_, "DELETE FROM tokens WHERE expires < ?").Bind(1, now).Step();
    }
    int64_t SaveShare(const Share& sh) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "INSERT INTO shares(account, link, title, description, picture, created) "
                    "VALUES(?, ?, ?, ?, ?, ?)");
        s.Bind(1, sh.account).Bind(2, sh.link).Bind(3, sh.title).Bind(4, sh.description);
        s.Bind(5, sh.picture).Bind(6, sh.created).Step();
        // The id comes from the table; the one in the passed share is not used.
        return sqlite3_last_insert_rowid(db_);
    }
    std::vector<Share> Shares(int64_t account) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "SELECT id, link, title, description, picture, created FROM shares WHERE "
                    "account = ? ORDER BY id DESC");
        s.Bind(1, account);
        std::vector<Share> out;
        while (s.Step())
            out.push_back(
                Share{s.Int(0), account, s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Int(5)});
        return out;
    }

private:
    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string why = err ? err : "error";
            sqlite3_free(err);
            throw std::runtime_error("social store: " + why);
        }
    }
    // Takes one row per call, so Friends can loop on it until nothing is left. The query must
    // select id, name and hash in that order.
    static std::optional<Account> ReadAccount(Statement& s) {
        if (!s.Step()) return std::nullopt;
        return Account{s.Int(0), s.Text(1), s.Text(2)};
    }

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<SocialStore> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

std::unique_ptr<SocialStore> OpenStore(const std::string& address, const std::string& dataDir) {
    if (address.rfind("postgres://", 0) == 0 || address.rfind("postgresql://", 0) == 0)
        return OpenPostgresStore(address);
    // The prefix is 7 characters, so sqlite:/data/a.db opens /data/a.db, while a bare sqlite:
    // falls through to the error below.
    if (address.rfind("sqlite:", 0) == 0 && address.size() > 7)
        return OpenSqliteStore(address.substr(7));
    if (!address.empty() && address != "sqlite")
        throw std::runtime_error("social store must be sqlite, sqlite:PATH or postgres://...");
    std::error_code ec;
    // A failure here is not reported by itself; if the directory is unusable, opening the file
    // throws.
    std::filesystem::create_directories(dataDir, ec);
    return OpenSqliteStore((std::filesystem::path(dataDir) / "social.db").string());
}

}  // namespace tp::social
