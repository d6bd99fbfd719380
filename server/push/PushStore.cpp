/*
 * Keeps devices, tags and notifications in one SQLite connection that all callers share under one
 * mutex. Each public method takes the lock, prepares its statements, steps them and copies the
 * rows out before it returns, so no statement outlives the call. SetTags, Add and MarkDelivered
 * group their writes between BEGIN IMMEDIATE and COMMIT and roll back when an exception passes.
 * Notification ids come from a counter on the device row: Add raises it, After reads above a given
 * id, MarkDelivered stamps the time and Purge deletes by age.
 */
#include "server/push/PushStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tp::push {
namespace {

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    // When preparing fails SQLite leaves st_ null, so throwing here, where the destructor does not
    // run, leaks no statement.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("push store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, while the columns read by Text and Int count from 0.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go before the statement is
    // stepped.
    Statement& Bind(int i, const std::string& s) {
        sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t v) {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    // True while there is a row.
    bool Step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        // An INSERT, UPDATE or DELETE without RETURNING ends here at once, so false is the normal
        // answer for a write and those callers ignore it. Failures, a broken constraint or a lock
        // held past the busy timeout among them, throw below.
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("push store: ") + sqlite3_errmsg(db_));
    }
    std::string Text(int col) const {
        // The text is fetched before its byte count because the fetch may convert the value and
        // change its length. NULL reads as an empty string.
        const auto* p = sqlite3_column_text(st_, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(st_, col)))
                 : std::string();
    }
    int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// IF NOT EXISTS lets this run at each opening. last_event is the highest id given to the device so
// far; it sits on the device row so that ids go on rising after old notifications are purged. A
// null delivered means not yet delivered, and notifications_by_age serves both deletes in Purge.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS devices(
  id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL, created INTEGER NOT NULL,
  last_event INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS tags(
  device TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(device, name));
CREATE INDEX IF NOT EXISTS tags_by_value ON tags(name, value);
CREATE TABLE IF NOT EXISTS notifications(
  device TEXT NOT NULL, id INTEGER NOT NULL, message TEXT NOT NULL, key TEXT NOT NULL,
  value TEXT NOT NULL, created INTEGER NOT NULL, delivered INTEGER, PRIMARY KEY(device, id));
CREATE INDEX IF NOT EXISTS notifications_by_age ON notifications(delivered, created);
)";

}  // namespace

PushStore::PushStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the error text and has to be
        // closed. The text is copied first because closing frees it.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("push store " + path + ": " + why);
    }
    // The destructor does not run for a constructor that throws, so the handle is closed here.
    try {
        sqlite3_busy_timeout(db_, 5000);
        // A notification the service answered for survives a crash of the process or machine.
        Exec("PRAGMA journal_mode=WAL");
        // With WAL, FULL syncs the log at each commit; NORMAL could lose the latest commits in a
        // power failure.
        Exec("PRAGMA synchronous=FULL");
        Exec(kSchema);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

PushStore::~PushStore() {
    sqlite3_close(db_);
}

void PushStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string why = err ? err : "error";
        sqlite3_free(err);
        throw std::runtime_error("push store: " + why);
    }
}

// The result is ignored because SQLite may have ended the transaction itself after some errors,
// and ROLLBACK then merely reports that there is none.
void PushStore::Rollback() {
    (void)sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// An id that is already there breaks the primary key and throws; the stored secret hash is not
// replaced.
void PushStore::AddDevice(const std::string& id, const std::string& secretHash, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO devices(id, secret_hash, created) VALUES(?, ?, ?)");
    s.Bind(1, id).Bind(2, secretHash).Bind(3, nowMs).Step();
}

std::optional<std::string> PushStore::SecretHash(const std::string& id) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT secret_hash FROM devices WHERE id = ?");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
}

bool PushStore::SetTags(const std::string& id, const std::vector<TagChange>& changes,
                        size_t maxTags) {
    std::lock_guard lock(mutex_);
    // Takes the write lock at the start, so waiting for another writer happens here and not
    // halfway through the changes.
    Exec("BEGIN IMMEDIATE");
    try {
        for (const auto& [name, value] : changes) {
            if (value) {
                // The primary key is (device, name), so a device has one value per tag name and a
                // new value replaces the old one.
                Statement s(db_, "INSERT OR REPLACE INTO tags(device, name, value) VALUES(?,?,?)");
                s.Bind(1, id).Bind(2, name).Bind(3, *value).Step();
            } else {
                Statement s(db_, "DELETE FROM tags WHERE device = ? AND name = ?");
                s.Bind(1, id).Bind(2, name).Step();
            }
        }
        // Counted after the changes, so only the end result matters. With maxTags 10 and 10 tags
        // held, removing one and adding another passes, while adding an eleventh is rolled back.
        Statement count(db_, "SELECT COUNT(*) FROM tags WHERE device = ?");
        count.Bind(1, id).Step();
        if (static_cast<size_t>(count.Int(0)) > maxTags) {
            Rollback();
            return false;
        }
        Exec("COMMIT");
        return true;
    } catch (...) {
        Rollback();
        throw;
    }
}

std::map<std::string, std::string> PushStore::Tags(const std::string& id) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT name, value FROM tags WHERE device = ?");
    s.Bind(1, id);
    std::map<std::string, std::string> out;
    while (s.Step()) out[s.Text(0)] = s.Text(1);
    return out;
}

std::vector<std::string> PushStore::DevicesWithTag(const std::string& name,
                                                   const std::string& value) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT device FROM tags WHERE name = ? AND value = ? ORDER BY device");
    s.Bind(1, name).Bind(2, value);
    std::vector<std::string> out;
    while (s.Step()) out.push_back(s.Text(0));
    return out;
}

std::vector<std::pair<std::string, int64_t>> PushStore::Add(const std::vector<std::string>& devices,
                                                            const Notification& n, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, int64_t>> out;
    Exec("BEGIN IMMEDIATE");
    try {
        for (const auto& d : devices) {
            // Raises the counter and reads it back in one statement: a last_event of 7 becomes 8,
            // and 8 is the new notification's id. An unknown device yields no row and is left out
            // of the answer.
            Statement next(db_,
                           "UPDATE devices SET last_event = last_event + 1 WHERE id = ? "
                           "RETURNING last_event");
            next.Bind(1, d);
            if (!next.Step()) continue;  // removed meanwhile
            const int64_t id = next.Int(0);
            Statement s(db_,
                        "INSERT INTO notifications(device, id, message, key, value, created) "
                        "VALUES(?,?,?,?,?,?)");
            s.Bind(1, d).Bind(2, id).Bind(3, n.message).Bind(4, n.key).Bind(5, n.value);
            s.Bind(6, nowMs).Step();
            out.emplace_back(d, id);
        }
        Exec("COMMIT");
    } catch (...) {
        Rollback();
        throw;
    }
    return out;
}

std::vector<StoredNotification> PushStore::After(const std::string& device, int64_t afterId,
                                                 bool undeliveredOnly) {
    std::lock_guard lock(mutex_);
    Statement s(db_, undeliveredOnly
                         ? "SELECT id, message, key, value FROM notifications WHERE device = ? "
                           "AND id > ? AND delivered IS NULL ORDER BY id"
                         : "SELECT id, message, key, value FROM notifications WHERE device = ? "
                           "AND id > ? ORDER BY id");
    s.Bind(1, device).Bind(2, afterId);
    std::vector<StoredNotification> out;
    while (s.Step()) out.push_back({s.Int(0), {s.Text(1), s.Text(2), s.Text(3)}});
    return out;
}

// Reads the counter and not the highest stored row, so the answer holds after a purge. It is 0 for
// an unknown device and for one that has had no notification.
int64_t PushStore::LatestId(const std::string& device) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT last_event FROM devices WHERE id = ?");
    s.Bind(1, device);
    return s.Step() ? s.Int(0) : 0;
}

void PushStore::MarkDelivered(const std::vector<std::pair<std::string, int64_t>>& ids,
                              int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Exec("BEGIN IMMEDIATE");
    try {
        for (const auto& [device, id] : ids) {
            // The check for NULL keeps the first delivery time, so sending again to a resumed
            // stream does not lengthen how long the row is kept.
            Statement s(db_,
                        "UPDATE notifications SET delivered = ? WHERE device = ? AND id = ? AND "
                        "delivered IS NULL");
            s.Bind(1, nowMs).Bind(2, device).Bind(3, id).Step();
        }
        Exec("COMMIT");
    } catch (...) {
        Rollback();
        throw;
    }
}

int64_t PushStore::Purge(int64_t holdBeforeMs, int64_t keptBeforeMs) {
    std::lock_guard lock(mutex_);
    Statement held(db_, "DELETE FROM notifications WHERE delivered IS NULL AND created < ?");
    held.Bind(1, holdBeforeMs).Step();
    // Read before the second delete, which would overwrite the count.
    const int64_t dropped = sqlite3_changes(db_);
    Statement kept(db_, "DELETE FROM notifications WHERE delivered IS NOT NULL AND delivered < ?");
    kept.Bind(1, keptBeforeMs).Step();
    return dropped;
}

int64_t PushStore::DeviceCount() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT COUNT(*) FROM devices");
    s.Step();
    return s.Int(0);
}

}  // namespace tp::push
