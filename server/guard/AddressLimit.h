// Connections held per peer address against one cap. The cap holds for every address, loopback
// included (behind a proxy every peer comes from the proxy's address), except the addresses an
// operator exempts by name. Thread rule: one owner thread calls everything.
#pragma once

#include <sys/socket.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tp::guard {

class AddressLimit {
public:
    // maxPerAddress <= 0: no cap.
    AddressLimit(int maxPerAddress, const std::vector<std::string>& exempt);

    // Counts one more connection from the address when it is under the cap (or exempt) and
    // answers true; answers false and counts nothing otherwise.
    bool TryAcquire(const std::string& address);
    // One connection from the address ended (only after a TryAcquire that answered true).
    void Release(const std::string& address);

    int held(const std::string& address) const;
    int cap() const { return cap_; }

    // "::ffff:1.2.3.4" is the IPv4 peer 1.2.3.4; other addresses stay as they are.
    static std::string Canonical(const std::string& address);
    // The numeric address of a socket address, canonical, and its port.
    static std::string Text(const sockaddr_storage& address, int& port);

private:
    int cap_;
    std::set<std::string> exempt_;
    std::map<std::string, int> held_;
};

}  // namespace tp::guard
