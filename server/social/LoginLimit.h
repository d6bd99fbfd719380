// Failed log-ins counted per key (an account name, a peer address) over a window: past the cap
// a key is refused until its oldest counted failure leaves the window. Time comes from the
// caller, so tests step it. Thread rule: any thread.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace tp::social {

class LoginLimit {
public:
    // cap <= 0: no limit.
    LoginLimit(int cap, double windowSeconds) : cap_(cap), window_(windowSeconds) {}

    bool Allowed(const std::string& key, double now);
    void Failed(const std::string& key, double now);
    void Clear(const std::string& key);

private:
    void Forget(std::deque<double>& times, double now) const;

    std::mutex mutex_;
    int cap_;
    double window_;
    std::map<std::string, std::deque<double>> failures_;
};

}  // namespace tp::social
