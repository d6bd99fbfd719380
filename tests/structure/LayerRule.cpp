/*
 * Reads the layer table out of a markdown text and judges the includes of a source tree by it.
 * ReadLayerTable turns rows into libraries and then checks the table against itself; CheckIncludes
 * walks the folders, resolves includes to paths from the root and asks LayerTable::Owner which
 * library stands at either end. Problems are gathered as lines of text, so one run shows many at
 * once. CheckIncludes does not look at the table's own faults, so a caller should check those
 * first.
 */
#include "LayerRule.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace tp::structure {

namespace fs = std::filesystem;

namespace {

// A carriage return is dropped at the end, so a table saved with CRLF line ends reads the same.
std::string Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// The cells of a table row "| a | b |"; empty when the line is no row.
std::vector<std::string> Cells(std::string_view line) {
    const std::string row = Trim(line);
    if (row.size() < 2 || row.front() != '|') return {};
    std::vector<std::string> cells;
    size_t start = 1;
    // A cell counts once its closing bar is found: "| a | b |" has bars at 0, 4 and 8 and gives
    // "a" and "b", while "| a | b" gives just "a".
    for (size_t bar = row.find('|', start); bar != std::string::npos; bar = row.find('|', start)) {
        cells.push_back(Trim(std::string_view(row).substr(start, bar - start)));
        start = bar + 1;
    }
    return cells;
}

// Takes the text between pairs of backticks and ignores what lies around them, so "`base/`,
// `proto/`" gives two entries and a lone dash gives none. An opening backtick without a partner
// ends the search.
std::vector<std::string> Quoted(std::string_view cell) {
    std::vector<std::string> out;
    for (size_t open = cell.find('`'); open != std::string_view::npos;) {
        const size_t close = cell.find('`', open + 1);
        if (close == std::string_view::npos) break;
        out.emplace_back(cell.substr(open + 1, close - open - 1));
        open = cell.find('`', close + 1);
    }
    return out;
}

std::string Describe(const Library& lib) {
    return lib.files + " (floor " + std::to_string(lib.floor) + ")";
}

bool IsCpp(const fs::path& p) {
    // Compared with the dot and in exact case. A .proto file is not scanned for includes, though
    // it can still be the target of one.
    static const char* kEndings[] = {".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".c", ".inl"};
    const std::string ext = p.extension().string();
    return std::any_of(std::begin(kEndings), std::end(kEndings),
                       [&](const char* e) { return ext == e; });
}

bool IsFile(const fs::path& p) {
    // With the error_code overload a path that cannot be examined counts as no file instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The include as a path from the root; nullopt for a header outside the tree.
std::optional<std::string> Resolve(const fs::path& root, const std::string& from,
                                   const std::string& name, bool quoted) {
    if (quoted) {
        // The including file's folder is tried for the quoted form alone. Normalising folds "..",
        // so "src/a/../b/X.h" becomes "src/b/X.h"; Owner compares plain text and would otherwise
        // match the wrong prefix.
        const fs::path near = (fs::path(from).parent_path() / name).lexically_normal();
        if (IsFile(root / near)) return near.generic_string();
    }
    if (IsFile(root / "src" / name))
        return (fs::path("src") / name).lexically_normal().generic_string();
    if (IsFile(root / name)) return fs::path(name).lexically_normal().generic_string();
    // A generated header need not exist in the tree, so its .proto file is looked up instead:
    // "wire.pb.h" loses five characters, proto/wire.proto is found, and the answer is
    // "proto/wire.pb.h". Folders in the included name are dropped.
    const std::string generated = ".pb.h";
    if (quoted && name.size() > generated.size() &&
        name.compare(name.size() - generated.size(), generated.size(), generated) == 0) {
        const std::string stem = fs::path(name).filename().string();
        const std::string proto = stem.substr(0, stem.size() - generated.size()) + ".proto";
        if (IsFile(root / "proto" / proto)) return "proto/" + stem;
    }
    return std::nullopt;
}

}  // namespace

// The longest match wins, so "mid/Codec.h" belongs to "mid/Codec" and not to "mid/", whatever the
// order of the rows. The result points into libraries and holds only while that vector is
// unchanged.
const Library* LayerTable::Owner(std::string_view path) const {
    const Library* best = nullptr;
    for (const Library& lib : libraries) {
        // A path shorter than the prefix yields a shorter piece, which compares unequal, so no
        // length check is needed.
        if (path.substr(0, lib.files.size()) != lib.files) continue;
        if (!best || lib.files.size() > best->files.size()) best = &lib;
    }
    return best;
}

LayerTable ReadLayerTable(std::string_view markdown) {
    LayerTable table;
    std::istringstream in{std::string(markdown)};
    std::string line;
    // Column positions come from the header, so the table may have further columns or another
    // order; -1 means not seen yet.
    int floorCol = -1, filesCol = -1, includeCol = -1;
    bool inTable = false;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = Cells(line);
        if (!inTable) {
            for (size_t i = 0; i < cells.size(); ++i) {
                if (cells[i] == "Floor") floorCol = static_cast<int>(i);
                if (cells[i] == "Files") filesCol = static_cast<int>(i);
                if (cells[i] == "May include") includeCol = static_cast<int>(i);
            }
            inTable = floorCol >= 0 && filesCol >= 0 && includeCol >= 0;
            if (inTable) std::getline(in, line);  // the |---| line
            continue;
        }
        // The first line that is no row ends the table, so later tables in the text are not read.
        if (cells.empty()) break;
        // The rightmost needed column decides: with "May include" at index 3 a row must have at
        // least four cells, and more do no harm.
        const int need = std::max({floorCol, filesCol, includeCol});
        if (static_cast<int>(cells.size()) <= need) {
            table.faults.push_back("layer table: a row with too few cells: " + line);
            continue;
        }
        Library lib;
        const std::string& floorText = cells[floorCol];
        auto [p, ec] =
            std::from_chars(floorText.data(), floorText.data() + floorText.size(), lib.floor);
        // Both tests are needed: "x" sets ec, while "1a" parses as 1 and stops before the end. The
        // row stays in the table either way, so the checks below still cover its prefixes.
        if (ec != std::errc{} || p != floorText.data() + floorText.size())
            table.faults.push_back("layer table: no floor number in: " + line);
        const std::vector<std::string> files = Quoted(cells[filesCol]);
        if (files.size() != 1) {
            table.faults.push_back("layer table: not one `path` under Files in: " + line);
            continue;
        }
        lib.files = files[0];
        lib.mayInclude = Quoted(cells[includeCol]);
        table.libraries.push_back(std::move(lib));
    }
    if (table.libraries.empty()) table.faults.push_back("layer table: none found");

    // The map points into table.libraries, so it is built after the last push_back, which could
    // move the elements. For a repeated prefix the first row stays in the map.
    std::map<std::string, const Library*> byFiles;
    for (const Library& lib : table.libraries)
        if (!byFiles.emplace(lib.files, &lib).second)
            table.faults.push_back("layer table: " + lib.files + " stands twice");
    for (const Library& lib : table.libraries) {
        for (const std::string& below : lib.mayInclude) {
            // Entries are matched by exact text, so "mid" would not find the row "mid/".
            auto it = byFiles.find(below);
            if (it == byFiles.end())
                table.faults.push_back("layer table: " + lib.files + " may include " + below +
                                       ", which is no row");
            else if (it->second->floor >= lib.floor)
                table.faults.push_back("layer table: " + Describe(lib) + " may include " +
                                       Describe(*it->second) + ", which is not below it");
        }
    }
    return table;
}

std::vector<std::string> CheckIncludes(const fs::path& root, const std::vector<std::string>& dirs,
                                       const LayerTable& table) {
    std::vector<std::string> faults;
    std::vector<std::string> files;
    for (const std::string& dir : dirs) {
        std::error_code ec;
        // A folder that does not exist sets ec at once and contributes no files, so a caller may
        // name folders that are sometimes absent.
        for (fs::recursive_directory_iterator it(root / dir, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_regular_file() && IsCpp(it->path()))
                files.push_back(fs::relative(it->path(), root).generic_string());
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());

    // Captures the opening mark and the name. It works on single lines without preprocessing, so
    // an include inside an #if branch counts as well, while a line starting with // does not
    // match.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    for (const std::string& file : files) {
        const Library* owner = table.Owner(file);
        // Such a file is reported once and its includes are left unread, since there is no list to
        // judge them by.
        if (!owner) {
            faults.push_back(file + ": in no library of the layer table");
            continue;
        }
        std::ifstream in(root / file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            const bool quoted = m[1] == "\"";
            const std::string name = m[2];
            const std::string where = file + ":" + std::to_string(number) + ": " + name;
            const std::optional<std::string> target = Resolve(root, file, name, quoted);
            if (!target) {
                // An unresolved name in angle brackets, such as <vector>, is taken as a header
                // from outside the tree and passes.
                if (quoted) faults.push_back(where + ": names no file of the tree");
                continue;
            }
            const Library* lib = table.Owner(*target);
            // Both pointers come from the same table, so comparing addresses is enough. A library
            // may include its own files without listing itself.
            if (lib == owner) continue;
            if (!lib) {
                faults.push_back(where + ": " + *target + " is in no library of the layer table");
                continue;
            }
            const auto& allowed = owner->mayInclude;
            if (std::find(allowed.begin(), allowed.end(), lib->files) != allowed.end()) continue;
            // The list alone decides; the floors just explain the refusal. When top/ on floor 2
            // includes mid/Codec on floor 0 unlisted, the reason is "below, but not in its list".
            const char* why = lib->floor > owner->floor    ? "a floor above"
                              : lib->floor == owner->floor ? "the same floor"
                                                           : "below, but not in its list";
            faults.push_back(where + ": " + Describe(*owner) + " may not include " +
                             Describe(*lib) + " (" + why + ")");
        }
    }
    return faults;
}

}  // namespace tp::structure
