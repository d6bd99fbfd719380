// The include layering of the real tree, and the rule's reading of a small tree with every
// kind of fault planted once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LayerRule.h"

namespace tp::structure {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which ReadLayerTable then reports as "none
// found", so a missing document fails the test instead of passing it.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += "  " + f + "\n";
    return out;
}

TEST(IncludeLayers, TheTreeIncludesOnlyDownwards) {
    const fs::path root = TP_SOURCE_DIR;
    const LayerTable table = ReadLayerTable(ReadFile(root / "docs" / "architecture.md"));
    // An ASSERT, because judging the tree by a faulty table would bury the real cause under false
    // include faults.
    ASSERT_TRUE(table.faults.empty()) << Lines(table.faults);
    const auto faults = CheckIncludes(root, {"src", "server", "proto", "tools"}, table);
    EXPECT_TRUE(faults.empty()) << "includes against the layer table of docs/architecture.md:\n"
                                << Lines(faults);
}

// The prose before and after checks that the reader finds the table's start and its end. mid/Codec
// stands on a lower floor than the mid/ around it, which tries the longest prefix; top/ leaves it
// out of its list, and no row lists side/.
constexpr const char* kTable = R"(
Some prose first.

| Floor | Files | Target | May include |
|---|---|---|---|
| 0 | `proto/` | tp_proto | — |
| 0 | `base/` | tp_base | — |
| 0 | `side/` | tp_side | — |
| 0 | `mid/Codec` | tp_codec | — |
| 1 | `mid/` | tp_mid | `base/`, `proto/`, `mid/Codec` |
| 2 | `top/` | tp_top | `mid/`, `base/` |

Prose after.
)";

// A small tree: one header in each library, and the file of the case.
class IncludeLayersRule : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together give a folder of its own to each test, also when
        // several test processes run at once.
        root_ = fs::temp_directory_path() /
                ("tp-layers-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(root_);
        // wire.proto is there without a wire.pb.h, so includes of the latter must resolve through
        // the generated-header rule. None of these files includes anything, so a fault can come
        // only from the file of the case.
        for (const char* header :
             {"base/B.h", "side/S.h", "mid/A.h", "mid/Codec.h", "top/T.h", "proto/wire.proto"})
            Write(header, "#pragma once\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Check reads it.
        std::ofstream(root_ / path) << text;
    }
    std::vector<std::string> Check(const std::string& table = kTable) {
        const LayerTable t = ReadLayerTable(table);
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and cannot stand in
        // a function that returns one.
        EXPECT_TRUE(t.faults.empty()) << Lines(t.faults);
        // "nowhere" has no row in the table and, outside its own case, no files, so it covers both
        // a file without a library and a missing folder.
        return CheckIncludes(root_, {"base", "side", "mid", "top", "proto", "nowhere"}, t);
    }

    fs::path root_;
};

TEST_F(IncludeLayersRule, EachKindOfIncludeIsJudgedByTheTable) {
    struct Case {
        const char* file;
        const char* text;
        const char* fault;  // a part of the one fault expected; nullptr for none
    } cases[] = {
        {"mid/M.cpp", "#include \"base/B.h\"\n", nullptr},
        {"mid/M.cpp", "#include \"A.h\"\n#include <vector>\n", nullptr},
        {"mid/M.cpp", "  #  include \"mid/Codec.h\"\n", nullptr},
        {"mid/M.cpp", "#include \"wire.pb.h\"\n", nullptr},
        {"top/X.cpp", "#include <base/B.h>\n", nullptr},
        {"base/X.cpp", "#include \"mid/A.h\"\n",
         "base/ (floor 0) may not include mid/ (floor 1) (a floor above)"},
        {"base/X.cpp", "#include <top/T.h>\n", "may not include top/ (floor 2) (a floor above)"},
        {"base/X.cpp", "#include \"side/S.h\"\n",
         "may not include side/ (floor 0) (the same floor)"},
        {"base/X.cpp", "#include \"wire.pb.h\"\n", "may not include proto/ (floor 0)"},
        {"top/X.cpp", "#include \"mid/Codec.h\"\n", "(below, but not in its list)"},
        {"mid/Codec.cpp", "#include \"mid/A.h\"\n",
         "mid/Codec (floor 0) may not include mid/ (floor 1) (a floor above)"},
        {"nowhere/N.cpp", "", "nowhere/N.cpp: in no library of the layer table"},
        {"mid/M.cpp", "#include \"Missing.h\"\n", "mid/M.cpp:1: Missing.h: names no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        Write(c.file, c.text);
        const auto faults = Check();
        if (c.fault == nullptr) {
            EXPECT_TRUE(faults.empty()) << Lines(faults);
        } else {
            // Exactly one fault is wanted, which shows that a case raises no side faults; stopping
            // here also guards the faults[0] below.
            ASSERT_EQ(faults.size(), 1u) << Lines(faults);
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        }
        // Removed so that the next case is judged on its own file alone.
        fs::remove(root_ / c.file);
    }
}

// Each case plants one mistake in the rows and looks for the part of the message that names it.
// The first two differ in floor: equal floors are refused just as an upward include is.
TEST(IncludeLayersTable, ATableThatAllowsUpwardsOrNamesNoRowIsRefused) {
    struct Case {
        const char* rows;
        const char* fault;
    } cases[] = {
        {"| 1 | `a/` | | `b/` |\n| 1 | `b/` | | — |\n", "a/ (floor 1) may include b/ (floor 1)"},
        {"| 0 | `a/` | | `b/` |\n| 1 | `b/` | | — |\n", "which is not below it"},
        {"| 1 | `a/` | | `c/` |\n", "a/ may include c/, which is no row"},
        {"| 1 | `a/` | | — |\n| 2 | `a/` | | — |\n", "a/ stands twice"},
        {"| x | `a/` | | — |\n", "no floor number"},
        {"| 1 | a/ | | — |\n", "not one `path` under Files"},
        {"", "none found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // The header is present in all cases, so the one without rows tests an empty table and not
        // a missing one.
        const std::string md =
            std::string("| Floor | Files | Target | May include |\n|---|---|---|---|\n") + c.rows;
        const LayerTable t = ReadLayerTable(md);
        ASSERT_FALSE(t.faults.empty());
        // The text is sought in all faults together because one mistake can cause several: a/
        // without backticks gives the Files fault, and then "none found" since no row is left.
        EXPECT_NE(Lines(t.faults).find(c.fault), std::string::npos) << Lines(t.faults);
    }
}

}  // namespace
}  // namespace tp::structure
