// Web requests for text, as the game sees them: one blocking GET with a hard time bound.
// The HTTP back end (HttpWebClient) is installed by default; tests install their own.
// Thread rule: the current client belongs to the calling thread (one engine per thread);
// Get blocks the calling thread for at most the request's timeout (plus name lookup).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tp::web {

struct WebRequest {
    std::string url;              // "http://host[:port][/path][?query]"
    double timeoutSeconds = 1.5;  // bounds connecting and reading together
    // Reading stops after this many bytes of body (0 = headers only: the stream opened).
    size_t maxBodyBytes = 64 * 1024;
    // Extra request headers (an Authorization bearer, for one).
    std::vector<std::pair<std::string, std::string>> headers;
};

struct WebReply {
    bool ok = false;    // a 2xx or 3xx answer arrived in time
    int status = 0;     // HTTP status, 0 when none arrived
    std::string body;   // at most maxBodyBytes
    std::string error;  // why it failed, for logs
};

class IWebClient {
public:
    virtual ~IWebClient() = default;
    // Never throws; every failure is a reply with ok false.
    virtual WebReply Get(const WebRequest& request) = 0;
    // True for a client that answers without waiting on anything (a test fake): GetLater
    // then asks it on the calling thread instead of a worker.
    virtual bool answersAtOnce() const { return false; }
};

class WebClient {
public:
    static WebReply Get(const WebRequest& request) { return Current().Get(request); }
    // The thread's client; an HttpWebClient unless one was installed.
    static IWebClient& Current();
    static std::shared_ptr<IWebClient> CurrentShared();
    static void Use(std::shared_ptr<IWebClient> client);
};

// The parts of an http URL; ok false when it is not one.
struct ParsedUrl {
    bool ok = false;
    std::string host;
    int port = 80;
    std::string target = "/";  // path and query
};
ParsedUrl ParseHttpUrl(const std::string& url);

}  // namespace tp::web
