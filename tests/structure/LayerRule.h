// The layer rule as docs/architecture.md writes it, and a check of the tree's includes
// against it. The table names each library by a path prefix ("src/online/" or a single
// component, "src/online/ListText"), its floor and the libraries it may include; each of
// those must stand on a lower floor. A file belongs to the library of the longest prefix that
// matches it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tp::structure {

struct Library {
    int floor = 0;
    std::string files;                    // path prefix from the tree's root
    std::vector<std::string> mayInclude;  // prefixes of other rows
};

struct LayerTable {
    std::vector<Library> libraries;
    std::vector<std::string> faults;  // what is wrong with the table itself

    // The library a path of the tree belongs to, or nullptr.
    const Library* Owner(std::string_view path) const;
};

// Reads the first table whose header has the columns "Floor", "Files" and "May include".
LayerTable ReadLayerTable(std::string_view markdown);

// Every #include of the C++ files under dirs (relative to root), resolved as the build
// resolves them (the including file's folder, then src/, then the root; a header generated
// from proto/NAME.proto as proto/NAME.pb.h). Answers one line per include the table does not
// allow, per file in no library and per quoted include that names no file.
std::vector<std::string> CheckIncludes(const std::filesystem::path& root,
                                       const std::vector<std::string>& dirs,
                                       const LayerTable& table);

}  // namespace tp::structure
