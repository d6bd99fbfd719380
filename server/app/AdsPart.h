// The ad service as a part of the server process, its counters on the web host's /status.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "server/app/ServicePart.h"

namespace tp::server {

class AdsPart final : public ServicePart {
public:
    explicit AdsPart(const ServerOptions& options);
    ~AdsPart() override;
    void Start() override;
    void Stop() override;
    std::string Name() const override { return "ads"; }
    bool Optional() const override { return optional_; }
    // The service's counters; callable from any thread, and after the part is gone (a part
    // left out answers its zeros).
    std::function<std::map<std::string, double>()> Status() const;

private:
    struct Holder;
    std::shared_ptr<Holder> holder_;
    bool optional_;
};

// The ad service settings the server options imply.
ads::AdsConfig AdsConfigFrom(const ServerOptions& options);

}  // namespace tp::server
