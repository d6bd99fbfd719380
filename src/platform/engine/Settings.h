// The settings: one JSON file in the data directory ("settings.json") plus command-line
// overrides. Every service address, id and URL lives here with a working local default,
// given by the caller at the point of use. Keys are flat dotted names ("relay.host").
// Thread rule: the current settings belong to the calling thread (one engine per thread).
#pragma once

#include <memory>
#include <string>

namespace tp::engine {

class Settings {
public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Reads DIR/settings.json when present. A malformed file is reported on stderr and
    // ignored (defaults apply); the data directory is created when missing.
    void Load(const std::string& dataDir);
    // Writes the file values (not the overrides) back to DIR/settings.json.
    bool Save() const;
    const std::string& dataDir() const;

    std::string GetString(const std::string& key, const std::string& def) const;
    int GetInt(const std::string& key, int def) const;
    double GetDouble(const std::string& key, double def) const;
    bool GetBool(const std::string& key, bool def) const;

    // A value stored in the file.
    void Set(const std::string& key, const std::string& value);
    // A value for this run only (command-line flags); wins over the file.
    void Override(const std::string& key, const std::string& value);

    static Settings& Current();
    static void Use(std::shared_ptr<Settings> settings);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tp::engine
