/*
 * Answers typed lookups from the text overrides first, then from the JSON object read by Load,
 * then from the caller's default. Set changes the JSON values and Save writes those alone, so
 * overrides last no longer than the object. Current and Use keep one instance per thread, created
 * on first request.
 */
#include "platform/engine/Settings.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

namespace tp::engine {

// file is a JSON object at all times: it starts as one and Load replaces it only with another,
// which FileValue and Set rely on.
struct Settings::Impl {
    std::string dataDir = ".";
    nlohmann::json file = nlohmann::json::object();
    std::map<std::string, std::string> overrides;

    // The override as text, else the file value as JSON.
    const nlohmann::json* FileValue(const std::string& key) const {
        // Dots in a key are not split, so "relay.host" is one member name. The pointer goes into
        // file and holds only until file changes.
        auto it = file.find(key);
        return it == file.end() ? nullptr : &*it;
    }
};

Settings::Settings() : impl_(std::make_unique<Impl>()) {}
Settings::~Settings() = default;

void Settings::Load(const std::string& dataDir) {
    impl_->dataDir = dataDir;
    // Cleared first, so a missing or malformed file leaves nothing from an earlier Load; overrides
    // stay.
    impl_->file = nlohmann::json::object();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const auto path = std::filesystem::path(dataDir) / "settings.json";
    std::ifstream in(path);
    if (!in) return;
    try {
        auto j = nlohmann::json::parse(in);
        if (j.is_object())
            impl_->file = std::move(j);
        else
            std::fprintf(stderr, "settings: %s is not a JSON object; using defaults\n",
                         path.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "settings: %s is malformed (%s); using defaults\n", path.c_str(),
                     e.what());
    }
}

bool Settings::Save() const {
    const auto path = std::filesystem::path(impl_->dataDir) / "settings.json";
    std::ofstream out(path);
    if (!out) return false;
    out << impl_->file.dump(2) << "\n";
    return static_cast<bool>(out);
}

const std::string& Settings::dataDir() const {
    return impl_->dataDir;
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
    if (auto it = impl_->overrides.find(key); it != impl_->overrides.end()) return it->second;
    if (auto v = impl_->FileValue(key)) {
        if (v->is_string()) return v->get<std::string>();
        // Other types come back as JSON text: 8080 gives "8080" and true gives "true".
        if (!v->is_null()) return v->dump();
    }
    return def;
}

int Settings::GetInt(const std::string& key, int def) const {
    if (auto it = impl_->overrides.find(key); it != impl_->overrides.end()) {
        try {
            // stoi reads a leading number, so "12abc" gives 12; text without one, or out of range,
            // throws and gives def without trying the file.
            return std::stoi(it->second);
        } catch (...) {
            return def;
        }
    }
    if (auto v = impl_->FileValue(key)) {
        if (v->is_number_integer()) {
            // Read wide, so 3000000000 meets the range check and gives def instead of a wrapped
            // int.
            const auto i = v->get<long long>();
            if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
            return def;
        }
        if (v->is_number()) {
            const double d = v->get<double>();
            // Checked before the cast, which is undefined out of range and otherwise drops the
            // fraction: 2.9 gives 2.
            if (d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
            return def;
        }
        if (v->is_string()) {
            try {
                // Set stores numbers as strings, so they are parsed here; text that fails falls
                // through to def.
                return std::stoi(v->get<std::string>());
            } catch (...) {
            }
        }
    }
    return def;
}

double Settings::GetDouble(const std::string& key, double def) const {
    if (auto it = impl_->overrides.find(key); it != impl_->overrides.end()) {
        try {
            return std::stod(it->second);
        } catch (...) {
            return def;
        }
    }
    if (auto v = impl_->FileValue(key)) {
        if (v->is_number()) return v->get<double>();
        if (v->is_string()) {
            try {
                return std::stod(v->get<std::string>());
            } catch (...) {
            }
        }
    }
    return def;
}

bool Settings::GetBool(const std::string& key, bool def) const {
    // Matching is case-sensitive: "True" is not a known word and gives def.
    auto parse = [def](const std::string& s) {
        if (s == "1" || s == "true" || s == "yes" || s == "on") return true;
        if (s == "0" || s == "false" || s == "no" || s == "off") return false;
        return def;
    };
    if (auto it = impl_->overrides.find(key); it != impl_->overrides.end())
        return parse(it->second);
    if (auto v = impl_->FileValue(key)) {
        if (v->is_boolean()) return v->get<bool>();
        if (v->is_number()) return v->get<double>() != 0;
        if (v->is_string()) return parse(v->get<std::string>());
    }
    return def;
}

void Settings::Set(const std::string& key, const std::string& value) {
    impl_->file[key] = value;
}

void Settings::Override(const std::string& key, const std::string& value) {
    impl_->overrides[key] = value;
}

namespace {
thread_local std::shared_ptr<Settings> tSettings;
}

Settings& Settings::Current() {
    if (!tSettings) tSettings = std::make_shared<Settings>();
    return *tSettings;
}

void Settings::Use(std::shared_ptr<Settings> settings) {
    // Null makes the next Current() on this thread build a fresh, empty instance.
    tSettings = std::move(settings);
}

}  // namespace tp::engine
