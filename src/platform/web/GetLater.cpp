/*
 * Passes a GET and its callback to engine::RunOffFrame.
 */
#include "platform/web/GetLater.h"

#include <memory>
#include <utility>

namespace tp::web {

PendingGet GetLater(const WebRequest& request, std::function<void(const WebReply&)> done) {
    std::shared_ptr<IWebClient> client = WebClient::CurrentShared();
    const bool atOnce = client->answersAtOnce();
    // The lambda holds its own reference to the client, so a later WebClient::Use cannot destroy
    // it while the request runs.
    return engine::RunOffFrame<WebReply>([client, request] { return client->Get(request); },
                                         [done = std::move(done)](WebReply& r) { done(r); },
                                         atOnce);
}

}  // namespace tp::web
