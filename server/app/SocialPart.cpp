#include "server/app/SocialPart.h"

#include "server/social/SocialService.h"

namespace tp::server {
namespace {

class SocialPart final : public ServicePart {
public:
    explicit SocialPart(const ServerOptions& options)
        : service_(SocialConfigFrom(options)), optional_(options.socialOptional) {}
    void Start() override { service_.Start(); }
    void Stop() override { service_.Stop(); }
    std::string Name() const override { return "social"; }
    bool Optional() const override { return optional_; }

private:
    social::SocialService service_;
    bool optional_;
};

}  // namespace

social::SocialConfig SocialConfigFrom(const ServerOptions& o) {
    social::SocialConfig c = o.social;
    c.http = ServiceHttpFrom(o, o.socialPort);
    c.dataDir = o.dataDir;
    if (c.publicUrl.empty() && o.socialPort > 0) {
        const std::string host = o.host == "0.0.0.0" || o.host.empty() ? "127.0.0.1" : o.host;
        c.publicUrl = "http://" + host + ":" + std::to_string(o.socialPort);
    }
    return c;
}

std::unique_ptr<ServicePart> MakeSocialPart(const ServerOptions& options) {
    return std::make_unique<SocialPart>(options);
}

}  // namespace tp::server
