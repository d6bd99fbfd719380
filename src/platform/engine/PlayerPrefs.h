// The preference store: integers, floats and texts under text keys; a missing key (or a key
// holding another type) reads as 0 or no text. The default store is an SQLite file in the
// data directory, written through on every set (WAL, synchronous FULL), so a value whose set
// has returned survives a crash. Tests use the in-memory store.
// Thread rule: the current store belongs to the calling thread (one engine per thread).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace tp::engine {

using PrefValue = std::variant<int, float, std::string>;

class IPrefStore {
public:
    virtual ~IPrefStore() = default;
    virtual std::optional<PrefValue> Get(const std::string& key) const = 0;
    virtual void Set(const std::string& key, const PrefValue& value) = 0;
    virtual void Delete(const std::string& key) = 0;
    // Writes between Begin and Commit land together or not at all (a store without
    // durability has nothing to group). Not nested: PlayerPrefs::Transaction counts.
    virtual void Begin() {}
    virtual void Commit() {}
    // Makes what is stored whole where it lives, as the app goes to the background or quits
    // (a store without a file has nothing to do).
    virtual void Flush() {}
};

class MemoryPrefStore : public IPrefStore {
public:
    std::optional<PrefValue> Get(const std::string& key) const override;
    void Set(const std::string& key, const PrefValue& value) override;
    void Delete(const std::string& key) override;

private:
    std::map<std::string, PrefValue> values_;
};

// Throws std::runtime_error from the constructor when the file cannot be opened; a failed
// write after that is reported on stderr and keeps the value in memory.
class SqlitePrefStore : public IPrefStore {
public:
    explicit SqlitePrefStore(const std::string& path);
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    std::optional<PrefValue> Get(const std::string& key) const override;
    void Set(const std::string& key, const PrefValue& value) override;
    void Delete(const std::string& key) override;
    void Begin() override;
    void Commit() override;
    // Every set is already durable in the write-ahead log; this moves the log into the file
    // itself and empties it, so the file alone holds every value.
    void Flush() override;
    // A setting of the open connection as SQLite reports it ("synchronous", "journal_mode"):
    // some hold for the connection only, so a second connection would not see them.
    std::string Setting(const std::string& pragma) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::map<std::string, PrefValue> cache_;
};

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    // Flushes the thread's store (the engine does it when the app is paused or quits).
    static void Save();

    // Installs the thread's store; without one, an in-memory store is created on first use.
    static void Use(std::shared_ptr<IPrefStore> store);
    static IPrefStore& Store();

    // The sets made while one lives reach the store together: a crash keeps all or none.
    // Transactions inside a transaction join the outer one.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };
};

}  // namespace tp::engine
