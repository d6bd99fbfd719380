/*
 * Keeps one push SDK per thread; Current lends a pointer without sharing ownership.
 */
#include "platform/sdk/PushSdk.h"

#include <utility>

namespace tp::sdk {

namespace {
thread_local std::shared_ptr<IPushSdk> tSdk;
}

IPushSdk* PushSdk::Current() {
    return tSdk.get();
}

void PushSdk::Use(std::shared_ptr<IPushSdk> sdk) {
    tSdk = std::move(sdk);
}

}  // namespace tp::sdk
