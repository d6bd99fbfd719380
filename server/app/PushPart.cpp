#include "server/app/PushPart.h"

namespace tp::server {

PushPart::PushPart(const ServerOptions& options)
    : service_(PushConfigFrom(options)), optional_(options.pushOptional) {}

push::PushConfig PushConfigFrom(const ServerOptions& o) {
    push::PushConfig c = o.push;
    // An open stream leaves the gate's per-address count; streams have their own cap.
    c.http = ServiceHttpFrom(o, o.pushPort);
    c.dataDir = o.dataDir;
    c.directory = o.directory;
    return c;
}

}  // namespace tp::server
