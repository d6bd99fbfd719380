// Protobuf writes a log line for each string field with bad UTF-8 it refuses to parse, so a
// peer could fill the log at its message rate. RouteProtobufLog sends those lines to a counted,
// throttled line instead (the message is still refused). Process-wide; any thread.
#pragma once

#include <cstdint>

namespace tp::server {

// Installs the route once per process; later calls do nothing.
void RouteProtobufLog();
// Protobuf log lines seen since the route was installed, written or left out.
uint64_t ProtobufLogLines();
// Of those, the lines written to stderr.
uint64_t ProtobufLogWritten();

}  // namespace tp::server
