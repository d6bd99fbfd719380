/*
 * Keeps one count per address, keyed by its canonical text, so that an IPv4 peer seen through an
 * IPv6 socket shares the count of the plain address. Exemptions are stored in the same form.
 * TryAcquire and Release must be paired.
 */
#include "server/guard/AddressLimit.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace tp::guard {

AddressLimit::AddressLimit(int maxPerAddress, const std::vector<std::string>& exempt)
    : cap_(maxPerAddress) {
    for (auto& a : exempt) exempt_.insert(Canonical(a));
}

std::string AddressLimit::Canonical(const std::string& address) {
    static const std::string kMapped = "::ffff:";
    // The dot is required too: "::ffff:102:304" is left as it is.
    if (address.rfind(kMapped, 0) == 0 && address.find('.') != std::string::npos)
        return address.substr(kMapped.size());
    return address;
}

// For a family other than IPv4 or IPv6 the text is empty and the port 0.
std::string AddressLimit::Text(const sockaddr_storage& a, int& port) {
    char text[INET6_ADDRSTRLEN] = {0};
    port = 0;
    if (a.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return Canonical(text);
}

bool AddressLimit::TryAcquire(const std::string& address) {
    const std::string key = Canonical(address);
    int& n = held_[key];
    if (cap_ > 0 && n >= cap_ && !exempt_.count(key)) {
        if (n == 0) held_.erase(key);
        return false;
    }
    ++n;
    return true;
}

void AddressLimit::Release(const std::string& address) {
    auto it = held_.find(Canonical(address));
    // Drops the entry at zero, so the map does not grow with every address ever seen. An unknown
    // address changes nothing.
    if (it != held_.end() && --it->second <= 0) held_.erase(it);
}

int AddressLimit::held(const std::string& address) const {
    auto it = held_.find(Canonical(address));
    return it == held_.end() ? 0 : it->second;
}

}  // namespace tp::guard
