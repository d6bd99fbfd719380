/*
 * Builds the graph path of a picture and keeps one social SDK per thread; Current lends a pointer,
 * and Use drops the thread's share in the earlier SDK.
 */
#include "platform/sdk/SocialSdk.h"

#include <utility>

namespace tp::sdk {

namespace {
thread_local std::shared_ptr<ISocialSdk> tSdk;
}

std::string PictureQuery(const std::string& id, int width, int height) {
    return "/" + id + "/picture?width=" + std::to_string(width) +
           "&height=" + std::to_string(height);
}

ISocialSdk* SocialSdk::Current() {
    return tSdk.get();
}

void SocialSdk::Use(std::shared_ptr<ISocialSdk> sdk) {
    tSdk = std::move(sdk);
}

}  // namespace tp::sdk
