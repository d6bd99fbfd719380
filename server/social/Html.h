// Text for the service's pages and addresses: HTML escaping (every text a page shows goes
// through it), percent-encoding, and the one page frame every page uses.
#pragma once

#include <string>

namespace tp::social {

// &, <, >, " and ' as entities: safe in element text and in quoted attribute values.
std::string Escape(const std::string& text);
// Every byte outside [A-Za-z0-9-._~] percent-encoded.
std::string UrlEncode(const std::string& text);
// A whole page: title (escaped here) and body (HTML the caller built with Escape).
std::string Page(const std::string& title, const std::string& body);
// A hidden form field, name and value escaped.
std::string Hidden(const std::string& name, const std::string& value);
// True for valid UTF-8 of 1 to maxChars characters without control characters.
bool PlainText(const std::string& text, size_t maxChars);

}  // namespace tp::social
