// Settings of the social-network service. Every figure here is a setting of teenpatti-server;
// the defaults are the ones a shared deployment runs with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/web/WebConfig.h"

namespace tp::social {

struct SocialConfig {
    // The HTTP front: address, port (0 picks a free port), workers and the gate's limits.
    web::WebConfig http;
    // Where accounts live: empty or "sqlite" for social.db in dataDir, "postgres://..." for a
    // PostgreSQL server several nodes share.
    std::string store;
    std::string dataDir = "data";
    // The accounts created on first start (JSON); empty for the set built into the server.
    std::string accountsFile;
    // The address clients reach the service at ("http://HOST:PORT"), used in the picture
    // URLs of graph replies; empty for http://127.0.0.1:<port>.
    std::string publicUrl;

    // The native game's client id; its redirect URIs must be loopback (127.0.0.1 or
    // localhost with a port).
    std::string clientId = "teenpatti";
    double codeSeconds = 120.0;                // an authorization code lives this long
    double tokenSeconds = 60.0 * 24 * 3600.0;  // an access token lives this long
    double sessionSeconds = 24 * 3600.0;       // a browser session lives this long

    // Failed logins within loginWindowSeconds, per account and per peer address; past either
    // cap further attempts are refused until the window has passed.
    int maxFailedPerAccount = 5;
    int maxFailedPerAddress = 20;
    double loginWindowSeconds = 15 * 60.0;

    size_t maxBodyBytes = 16384;          // any request but a picture upload
    size_t maxPictureBytes = 512 * 1024;  // an uploaded PNG file
    int maxPictureSide = 2048;            // an uploaded PNG's width and height
    int maxServedSide = 1024;             // a picture asked for by width and height
    // crypto_pwhash work per password (Argon2id); the libsodium "interactive" figures.
    uint64_t pwhashOps = 2;
    size_t pwhashMemory = 64u << 20;
};

}  // namespace tp::social
