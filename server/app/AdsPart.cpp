/*
 * Runs the ad service behind a shared holder, which both the part and its status function own.
 */
#include "server/app/AdsPart.h"

#include "server/ads/AdsService.h"

namespace tp::server {

struct AdsPart::Holder {
    explicit Holder(ads::AdsConfig c) : service(std::move(c)) {}
    ads::AdsService service;
};

AdsPart::AdsPart(const ServerOptions& options)
    : holder_(std::make_shared<Holder>(AdsConfigFrom(options))), optional_(options.adsOptional) {}

AdsPart::~AdsPart() = default;

void AdsPart::Start() {
    holder_->service.Start();
}

void AdsPart::Stop() {
    holder_->service.Stop();
}

std::function<std::map<std::string, double>()> AdsPart::Status() const {
    // The captured copy of holder_ keeps the service alive, so the function still answers after
    // the part is destroyed.
    return [h = holder_] { return h->service.Figures(); };
}

ads::AdsConfig AdsConfigFrom(const ServerOptions& o) {
    ads::AdsConfig c = o.ads;
    // Set after the copy of o.ads, so the server-wide values win.
    c.http = ServiceHttpFrom(o, o.adsPort);
    c.dataDir = o.dataDir;
    return c;
}

}  // namespace tp::server
