/*
 * Turns a WebRequest into one blocking httplib GET and folds a bad URL, a transport failure, an
 * error status or a standard exception into the WebReply. The two callbacks given to client.Get
 * fill the reply as the answer streams in, first the status and then the body up to its limit.
 * Success is judged only afterwards, because stopping early also comes back as an error.
 */
#include "platform/web/HttpWebClient.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace tp::web {

namespace {
// Raises anything under a millisecond to 0.001 s, so a zero or negative timeout becomes 1000
// microseconds.
std::chrono::microseconds Micros(double seconds) {
    return std::chrono::microseconds(static_cast<long long>(std::max(seconds, 0.001) * 1e6));
}
}  // namespace

WebReply HttpWebClient::Get(const WebRequest& request) {
    WebReply reply;
    const ParsedUrl url = ParseHttpUrl(request.url);
    if (!url.ok) {
        reply.error = "not an http URL: " + request.url;
        return reply;
    }
    try {
        httplib::Client client(url.host, url.port);
        // The default 1.5 s gives 750000 microseconds, which each setter receives as 0 whole
        // seconds plus 750000.
        const auto half = Micros(request.timeoutSeconds / 2);
        client.set_connection_timeout(
            std::chrono::duration_cast<std::chrono::seconds>(half).count(),
            static_cast<time_t>(half.count() % 1000000));
        client.set_read_timeout(std::chrono::duration_cast<std::chrono::seconds>(half).count(),
                                static_cast<time_t>(half.count() % 1000000));
        client.set_write_timeout(std::chrono::duration_cast<std::chrono::seconds>(half).count(),
                                 static_cast<time_t>(half.count() % 1000000));
        client.set_keep_alive(false);

        // Read only as much as asked: the internet check only needs the stream to open.
        httplib::Headers headers;
        for (const auto& [name, value] : request.headers) headers.emplace(name, value);
        const auto result = client.Get(
            url.target, headers,
            [&](const httplib::Response& response) {
                reply.status = response.status;
                // Returning false cancels the transfer, so a limit of 0 ends here with the status
                // already stored.
                return request.maxBodyBytes > 0;
            },
            [&](const char* data, size_t length) {
                // This cannot wrap below zero: each append is cut to the room left, and a limit of
                // 0 never gets this far.
                const size_t room = request.maxBodyBytes - reply.body.size();
                reply.body.append(data, std::min(room, length));
                return reply.body.size() < request.maxBodyBytes;
            });
        // A read we stopped ourselves ends as "canceled"; the answer had arrived by then.
        const bool arrived = result || result.error() == httplib::Error::Canceled;
        if (!arrived || reply.status == 0) {
            reply.error = httplib::to_string(result.error());
            return reply;
        }
        reply.ok = reply.status >= 200 && reply.status < 400;
        if (!reply.ok) reply.error = "HTTP status " + std::to_string(reply.status);
    } catch (const std::exception& e) {
        reply.ok = false;
        reply.error = e.what();
    }
    return reply;
}

}  // namespace tp::web
