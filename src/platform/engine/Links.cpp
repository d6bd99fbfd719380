/*
 * Keeps one opener per thread and passes addresses to it, handing back its answer.
 */
#include "platform/engine/Links.h"

namespace tp::engine {

namespace {
thread_local Links::Opener tOpener;
}  // namespace

void Links::Use(Opener opener) {
    tOpener = std::move(opener);
}

bool Links::Open(const std::string& url) {
    return tOpener && tOpener(url);
}

}  // namespace tp::engine
