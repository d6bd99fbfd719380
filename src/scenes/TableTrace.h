// What the online table shows, as text lines, for headless runs and the tests that watch
// them: a line for each other seat ("seat 2 picture=social:7 name=Ravi", "seat 2 empty"), one
// for the user ("me picture=social:3 name=Asha") and one per friend row ("friend id=7
// invite=off name=Ravi"). A picture is "social:ID" when it came from the social network for
// that id, else "drawn:SPRITE" (the game's own). Print writes only the lines that changed.
// Thread rule: main thread.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tp {

class TableTrace {
public:
    // The lines of what shows now, keyed by what they describe ("seat 2", "me", "friend 7#0").
    static std::map<std::string, std::string> Lines();
    // Writes (and flushes) each line that is new or changed since the last call.
    void Print(std::FILE* out);

private:
    std::map<std::string, std::string> last_;
};

}  // namespace tp
