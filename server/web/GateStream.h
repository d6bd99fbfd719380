// The request a gate connection holds, as the HTTP library's stream: reads come from the bytes
// the gate read (then the socket, until the connection's deadline), writes go to the socket
// within the same deadline. Thread rule: the worker thread that holds the connection.
#pragma once

#include <httplib.h>

#include "server/web/HttpGate.h"

namespace tp::web {

class GateStream final : public httplib::Stream {
public:
    explicit GateStream(GateConnection& c) : c_(c) {}

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return c_.fd; }

private:
    bool WaitFor(short events) const;  // until the deadline
    GateConnection& c_;
};

}  // namespace tp::web
