/*
 * Keeps typed key and value settings behind a store chosen per thread. The typed getters and
 * setters all go through that store, which is created in memory if none was set. The SQLite store
 * loads its table into a map when opened, answers reads from the map, and sends each change to
 * both map and database. Transactions group writes and may be nested; only the outermost begins
 * and commits.
 */
#include "platform/engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace tp::engine {

std::optional<PrefValue> MemoryPrefStore::Get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPrefStore::Set(const std::string& key, const PrefValue& value) {
    values_[key] = value;
}

void MemoryPrefStore::Delete(const std::string& key) {
    values_.erase(key);
}

namespace {
void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        // SQLite allocates the message, so it is copied and then freed before the throw.
        sqlite3_free(err);
        throw std::runtime_error("preference store: " + msg);
    }
}
}  // namespace

// Schema: one row a key; type 0 int, 1 float, 2 text.
SqlitePrefStore::SqlitePrefStore(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open";
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed, after its message has been read.
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("preference store " + path + ": " + msg);
    }
    // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    try {
        Exec(db_, "PRAGMA journal_mode=WAL");
        Exec(db_, "PRAGMA synchronous=FULL");
        Exec(db_,
             "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
             "value)");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &q, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(q) == SQLITE_ROW) {
            auto k = sqlite3_column_text(q, 0);
            if (!k) continue;  // a row without a key cannot be read back by anyone
            std::string key = reinterpret_cast<const char*>(k);
            switch (sqlite3_column_int(q, 1)) {
                case 0:
                    cache_[key] = sqlite3_column_int(q, 2);
                    break;
                case 1:
                    cache_[key] = static_cast<float>(sqlite3_column_double(q, 2));
                    break;
                // Text, and also any type number other than 0 and 1. A NULL value becomes an empty
                // string, as a std::string cannot be built from a null pointer.
                default: {
                    auto t = sqlite3_column_text(q, 2);
                    cache_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
                }
            }
        }
    }
    sqlite3_finalize(q);
    // Both statements are prepared once and reused for each write. The upsert replaces type as
    // well as value, so a key can change from int to text.
    const bool prepared =
        sqlite3_prepare_v2(
            db_,
            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type=excluded.type, value=excluded.value",
            -1, &upsert_, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key=?1", -1, &remove_, nullptr) ==
            SQLITE_OK;
    if (!prepared) {
        std::string msg = sqlite3_errmsg(db_);
        // Statements go before the connection, since sqlite3_close refuses while any is open.
        // Finalizing one that was never prepared does nothing.
        sqlite3_finalize(upsert_);
        sqlite3_finalize(remove_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("preference store " + path + ": " + msg);
    }
}

std::string SqlitePrefStore::Setting(const std::string& pragma) const {
    for (char ch : pragma)
        if (!(ch == '_' || (ch >= 'a' && ch <= 'z'))) return {};
    sqlite3_stmt* q = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db_, ("PRAGMA " + pragma).c_str(), -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        if (auto t = sqlite3_column_text(q, 0)) value = reinterpret_cast<const char*>(t);
    sqlite3_finalize(q);
    return value;
}

SqlitePrefStore::~SqlitePrefStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    if (db_) sqlite3_close(db_);
}

// Answers from the map alone. A change another connection makes after the opening is not seen
// here.
std::optional<PrefValue> SqlitePrefStore::Get(const std::string& key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

void SqlitePrefStore::Set(const std::string& key, const PrefValue& value) {
    // The map changes first, so a failed write is reported on stderr while this store goes on
    // returning the new value.
    cache_[key] = value;
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(upsert_);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(upsert_, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // The position of the held type in the variant is the stored type number, so reordering the
    // variant's types would misread existing rows.
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    if (auto i = std::get_if<int>(&value))
        sqlite3_bind_int(upsert_, 3, *i);
    else if (auto f = std::get_if<float>(&value))
        sqlite3_bind_double(upsert_, 3, *f);
    else
        sqlite3_bind_text(upsert_, 3, std::get<std::string>(value).c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(upsert_) != SQLITE_DONE)
        std::fprintf(stderr, "preference store: write of %s failed: %s\n", key.c_str(),
                     sqlite3_errmsg(db_));
    sqlite3_reset(upsert_);
}

void SqlitePrefStore::Delete(const std::string& key) {
    cache_.erase(key);
    sqlite3_reset(remove_);
    sqlite3_bind_text(remove_, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(remove_) != SQLITE_DONE)
        std::fprintf(stderr, "preference store: delete of %s failed: %s\n", key.c_str(),
                     sqlite3_errmsg(db_));
    sqlite3_reset(remove_);
}

// IMMEDIATE takes the write lock now, so a wait for another writer happens here rather than at the
// first write inside the transaction.
void SqlitePrefStore::Begin() {
    char* err = nullptr;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "preference store: begin failed: %s\n", err ? err : "?");
        sqlite3_free(err);
    }
}

void SqlitePrefStore::Commit() {
    char* err = nullptr;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "preference store: commit failed: %s\n", err ? err : "?");
        sqlite3_free(err);
    }
}

// Copies the write-ahead log into the main database file and cuts the log to zero length. Call it
// outside a transaction: SQLite does not checkpoint on a connection that has a write transaction
// open.
void SqlitePrefStore::Flush() {
    int logFrames = 0, moved = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "preference store: flush failed: %s\n", sqlite3_errmsg(db_));
}

namespace {
thread_local std::shared_ptr<IPrefStore> tStore;
// Counts the open Transaction objects of this thread. Two nested ones take it 0, 1, 2, 1, 0, with
// Begin on leaving 0 and Commit on coming back to it.
thread_local int tTransactionDepth = 0;
// Held so a store swapped inside a transaction still gets its commit.
thread_local std::shared_ptr<IPrefStore> tTransactionStore;
}  // namespace

PlayerPrefs::Transaction::Transaction() {
    if (tTransactionDepth++ == 0) {
        // Called for its side effect: it creates the default store if there is none, so the
        // pointer copied next is not null.
        Store();
        tTransactionStore = tStore;
        tTransactionStore->Begin();
    }
}

// Commits however the scope is left, an exception included; there is no rollback.
PlayerPrefs::Transaction::~Transaction() {
    if (--tTransactionDepth == 0) {
        tTransactionStore->Commit();
        tTransactionStore.reset();
    }
}

// A null store is allowed: the next access then starts a fresh, empty one in memory.
void PlayerPrefs::Use(std::shared_ptr<IPrefStore> store) {
    tStore = std::move(store);
}

void PlayerPrefs::Save() {
    Store().Flush();
}

IPrefStore& PlayerPrefs::Store() {
    if (!tStore) tStore = std::make_shared<MemoryPrefStore>();
    return *tStore;
}

// The default stands in only for a missing key. A key that holds another type gives 0: after
// SetFloat of 1.5, GetInt with default 7 returns 0, not 1 or 7.
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto v = Store().Get(key);
    if (!v) return defaultValue;
    if (auto i = std::get_if<int>(&*v)) return *i;
    return 0;
}

// No conversion from int either: a stored int 3 reads as 0.0.
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto v = Store().Get(key);
    if (!v) return defaultValue;
    if (auto f = std::get_if<float>(&*v)) return *f;
    return 0.0f;
}

// A stored number gives an empty string, not its digits.
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto v = Store().Get(key);
    if (!v) return defaultValue;
    if (auto s = std::get_if<std::string>(&*v)) return *s;
    return "";
}

// True for a value of any type, so it does not promise that a given getter will find its own type.
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().Get(key).has_value();
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store().Set(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Store().Set(key, value);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().Set(key, value);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    Store().Delete(key);
}

}  // namespace tp::engine
