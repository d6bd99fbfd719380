// A small file of the data directory that only its owner may read (mode 0600), replaced
// whole on every write: the remembered login, the push device's secret.
#pragma once

#include <string>

namespace tp::sdk {

// Answers whether the file now holds the text. It never exists with wider rights, not even
// while it is written.
bool WritePrivateFile(const std::string& path, const std::string& text);

}  // namespace tp::sdk
