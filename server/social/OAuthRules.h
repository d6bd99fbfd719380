// What an authorization request must be for the native game: its client id, a loopback
// redirect with a port, the scopes this service grants, and a PKCE S256 challenge.
#pragma once

#include <optional>
#include <string>

namespace tp::social {

// "public_profile" and "user_friends"; the list as the scope parameter carries it.
inline constexpr const char* kScopes[] = {"public_profile", "user_friends"};

// True for http://127.0.0.1:PORT/... or http://localhost:PORT/... (port 1 to 65535, no user
// part, no fragment): the game listens there for the one reply.
bool LoopbackRedirect(const std::string& uri);
// The granted scopes, space-separated and in a fixed order, from a list separated by commas
// or spaces; nothing when it names a scope this service does not grant. Empty asks for
// "public_profile".
std::optional<std::string> ParseScopes(const std::string& text);
bool HasScope(const std::string& scopes, const std::string& scope);
// A challenge is base64url of a SHA-256: 43 characters.
bool ChallengeWellFormed(const std::string& challenge);
// A "next" address after log-in: a path on this host only ("/x", never "//host" or "http:").
bool LocalPath(const std::string& next);
// A link a share may carry: http or https with a host, no spaces or control characters.
bool ShareableLink(const std::string& link);

}  // namespace tp::social
