// The push service's store, an SQLite file (WAL, synchronous): devices with the hashes of
// their secrets, their tags, and their notifications with per-device increasing ids.
// Notifications stay until delivered and a short while after (for a resumed stream), or
// until their hold ends undelivered. Thread rule: any thread; calls are serialised.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/push/PushSender.h"

struct sqlite3;

namespace tp::push {

struct StoredNotification {
    int64_t id = 0;
    Notification notification;
};

// A tag change: a value of nothing removes the tag.
using TagChange = std::pair<std::string, std::optional<std::string>>;

class PushStore {
public:
    // Opens (creating) the file; throws std::runtime_error when it cannot.
    explicit PushStore(const std::string& path);
    ~PushStore();
    PushStore(const PushStore&) = delete;
    PushStore& operator=(const PushStore&) = delete;

    void AddDevice(const std::string& id, const std::string& secretHash, int64_t nowMs);
    std::optional<std::string> SecretHash(const std::string& id);
    // Applies the changes together; false (and nothing changed) when the device would hold
    // more than maxTags tags.
    bool SetTags(const std::string& id, const std::vector<TagChange>& changes, size_t maxTags);
    std::map<std::string, std::string> Tags(const std::string& id);
    std::vector<std::string> DevicesWithTag(const std::string& name, const std::string& value);

    // One notification for each device, in one transaction; answers each device's new id.
    std::vector<std::pair<std::string, int64_t>> Add(const std::vector<std::string>& devices,
                                                     const Notification& n, int64_t nowMs);
    // The device's kept notifications with ids above afterId, oldest first; only the
    // undelivered ones when undeliveredOnly.
    std::vector<StoredNotification> After(const std::string& device, int64_t afterId,
                                          bool undeliveredOnly);
    int64_t LatestId(const std::string& device);
    // Marks the notifications (device, id) delivered, in one transaction.
    void MarkDelivered(const std::vector<std::pair<std::string, int64_t>>& ids, int64_t nowMs);
    // Drops undelivered notifications created before holdBeforeMs and delivered ones
    // delivered before keptBeforeMs; answers how many undelivered ones were dropped.
    int64_t Purge(int64_t holdBeforeMs, int64_t keptBeforeMs);
    int64_t DeviceCount();

private:
    void Exec(const char* sql);
    void Rollback();  // never throws: it runs while an error is on its way
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace tp::push
