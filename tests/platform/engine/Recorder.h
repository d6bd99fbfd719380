// Shared helpers of the engine tests: a component that records its lifecycle calls.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp::engine::test {

// Every call lands in one log, as "name:Call", so tests can assert the global order.
struct Log {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Recorder : public Component {
public:
    Recorder(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Awake() override { log_.Add(name_ + ":Awake"); }
    void OnEnable() override { log_.Add(name_ + ":OnEnable"); }
    void Start() override { log_.Add(name_ + ":Start"); }
    void Update() override { log_.Add(name_ + ":Update"); }
    void OnDisable() override { log_.Add(name_ + ":OnDisable"); }
    void OnDestroy() override { log_.Add(name_ + ":OnDestroy"); }

private:
    Log& log_;
    std::string name_;
};

}  // namespace tp::engine::test
