// The HTTP back end of WebClient (cpp-httplib). Plain http only; the time bound is split
// between connecting and reading.
#pragma once

#include "platform/web/WebClient.h"

namespace tp::web {

class HttpWebClient : public IWebClient {
public:
    WebReply Get(const WebRequest& request) override;
};

}  // namespace tp::web
