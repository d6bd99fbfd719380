// Web addresses opened outside the game, in the system browser (the store's pages, the social
// network's dialogs): the back end installs the opener, a test one that records.
// Thread rule: main thread (one opener per engine thread).
#pragma once

#include <functional>
#include <string>

namespace tp::engine {

class Links {
public:
    // Answers whether the address was handed on.
    using Opener = std::function<bool(const std::string& url)>;

    static void Use(Opener opener);
    // False when no opener is installed or it refused the address.
    static bool Open(const std::string& url);
};

}  // namespace tp::engine
