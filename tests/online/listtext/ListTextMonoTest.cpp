// Checks the codec against Mono's BinaryFormatter, an independent implementation of the
// stream format: a C# helper is compiled with mcs into the build directory and run in batches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "online/ListText.h"
#include "support/ChildProcess.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// An empty path counts as not executable, so SetUpTestSuite and SetUp can pass the configured tool
// paths straight in and treat a blank one as a missing tool.
bool IsExecutable(const std::string& path) {
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

// Single quotes keep the shell from splitting or expanding a path with spaces or special
// characters. The text must hold no single quote of its own, since that would end the quoting
// early.
std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// Empty fields are kept, since an empty field stands for an empty string in a list: n tabs give n
// + 1 fields, and a line without tabs gives one.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // On the last field tab is npos, so the count is huge and substr cuts it at the end of the
        // line.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::string FloatBits(float value) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", std::bit_cast<std::uint32_t>(value));
    return hex;
}

// The helper's element fields of a list, after its type name.
std::string Fields(const ListTextValue& list) {
    std::string out;
    if (const auto* strings = std::get_if<StringList>(&list)) {
        out = "string";
        for (const auto& s : *strings) {
            // Base64 keeps tabs and line breaks inside a string from breaking the line protocol. A
            // null becomes "~", which is not a Base64 character, so it can't be confused with an
            // empty string, whose field is empty.
            out += '\t';
            out += s ? EncodeBase64({reinterpret_cast<const std::uint8_t*>(s->data()), s->size()})
                     : "~";
        }
    } else if (const auto* ints = std::get_if<IntList>(&list)) {
        out = "int";
        for (std::int32_t n : *ints) out += "\t" + std::to_string(n);
    } else {
        out = "float";
        for (float f : std::get<FloatList>(list)) out += "\t" + FloatBits(f);
    }
    return out;
}

// The visit passes the concrete list type on to SenterlizeList, so one call serves string, int and
// float lists.
std::string Senterlize(const ListTextValue& list) {
    return std::visit([](const auto& elements) { return SenterlizeList(elements); }, list);
}

// The name only labels failure messages; the list is what gets written and compared.
struct Named {
    const char* name;
    ListTextValue list;
};

// Lists covering every record the writer makes and every way the buffer grows.
std::vector<Named> Lists() {
    IntList hundred;
    IntList many;
    FloatList floats100;
    // Runs from -300000 to 483981, so both signs occur.
    for (int i = 0; i < 100; ++i) hundred.push_back(i * 7919 - 300000);
    // XOR with a constant keeps the values distinct; 2100 of them make 8400 bytes of elements.
    for (int i = 0; i < 2100; ++i) many.push_back(i ^ 0x5A5A5A5A);
    for (int i = 0; i < 100; ++i) floats100.push_back(static_cast<float>(i) / 3.0f);
    StringList nulls(300);
    // Splits the nulls into a run of 17 before the string and one of 282 after it, and 282 no
    // longer fits a one-byte count.
    nulls[17] = "17";
    StringList run255(256);  // a run of 255 is the longest with a one-byte count
    run255[0] = "x";
    return {
        {"empty strings", StringList{}},
        {"seat position", StringList{"1", "7", "3", "0", "49"}},
        {"repeats and nulls",
         StringList{"0", "0", std::nullopt, "", "", "0", std::nullopt, std::nullopt, "x"}},
        {"references across nulls",
         StringList{"a", "b", "a", std::nullopt, "a", "b", "b", "c", std::nullopt, "c", "d"}},
        {"unicode",
         StringList{"\xC3\xA9t\xC3\xA9", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D",
                    "\xF0\x9F\x83\x8F"}},
        {"long strings", StringList{std::string(200, 'a'), std::string(5000, 'b'), "c"}},
        {"many nulls", nulls},
        {"null run of 255", run255},
        {"leading nulls", StringList{std::nullopt, std::nullopt, "a"}},
        {"empty ints", IntList{}},
        {"dealt cards", IntList{12, 0, 7, 1, 4, 3, 5, 9}},
        {"extremes", IntList{std::numeric_limits<std::int32_t>::min(), -1, 0, 1,
                             std::numeric_limits<std::int32_t>::max()}},
        {"hundred ints", hundred},
        {"two chunks of ints", many},
        {"empty floats", FloatList{}},
        {"player record", FloatList{125000.0f, 3.0f, 1.0f, -2500.5f, 17.0f, 4.0f}},
        {"special floats",
         FloatList{-0.0f, std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                   std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()}},
        {"hundred floats", floats100},
    };
}

// The helper is compiled once for the whole suite and shared through the static members; each test
// then talks to it in batches through RunHelper, one command line in and one answer line out.
class MonoListText : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Nothing fails here when a tool is missing: helper_ stays empty and SetUp skips each
        // test.
        if (!IsExecutable(TP_MONO) || !IsExecutable(TP_MCS)) return;
        // One helper per process: CTest may run these cases in parallel.
        helper_ = fs::path(TP_LISTTEXT_BINARY_DIR) /
                  ("MonoListHelper_" + std::to_string(getpid()) + ".exe");
        const std::string command = Quote(TP_MCS) + " -nologo -out:" + Quote(helper_.string()) +
                                    " " + Quote(TP_LISTTEXT_HELPER_SOURCE) + " 2>&1";
        // Both are needed: a zero exit status and the file really being there.
        compiled_ = test::RunTied(command) == 0 && fs::exists(helper_);
    }

    static void TearDownTestSuite() {
        // An empty path means compilation was never tried. After a failed compilation the file may
        // be absent, which remove accepts.
        if (!helper_.empty()) fs::remove(helper_);
    }

    // A missing tool skips the test, but a helper that doesn't compile with the tools present is a
    // failure.
    void SetUp() override {
        if (!IsExecutable(TP_MONO) || !IsExecutable(TP_MCS)) {
            GTEST_SKIP() << "mono or mcs not found (install mono-runtime and mono-mcs); "
                            "the Mono compatibility check did not run";
        }
        ASSERT_TRUE(compiled_) << "mcs could not compile " << TP_LISTTEXT_HELPER_SOURCE;
    }

    // Runs the helper once on all commands; one answer line per command.
    static std::vector<std::string> RunHelper(const std::vector<std::string>& commands) {
        const fs::path dir = fs::path(TP_LISTTEXT_BINARY_DIR);
        // The process id keeps parallel test processes from overwriting each other's files. Calls
        // within one process reuse the names, as each call removes its files before returning.
        const std::string stem = "mono_listtext_" + std::to_string(getpid());
        const fs::path in = dir / (stem + ".in");
        const fs::path out = dir / (stem + ".out");
        {
            // The inner scope closes the stream, so all commands are on disk before the helper
            // reads them.
            std::ofstream file(in, std::ios::binary);
            for (const std::string& command : commands) file << command << '\n';
        }
        const std::string command = Quote(TP_MONO) + " " + Quote(helper_.string()) + " < " +
                                    Quote(in.string()) + " > " + Quote(out.string());
        // A fatal assertion can't be used in a function that returns a value, so a failed run is
        // recorded and the code goes on.
        EXPECT_EQ(test::RunTied(command), 0) << command;
        std::vector<std::string> lines;
        std::ifstream file(out, std::ios::binary);
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        fs::remove(in);
        fs::remove(out);
        EXPECT_EQ(lines.size(), commands.size());
        // Callers index the answers by command. If the helper stopped early, the missing answers
        // become empty strings, which then fail the callers' own checks.
        lines.resize(commands.size());
        return lines;
    }

    // Mono's buffer for a list written in the given mode.
    static std::vector<std::string> MonoTexts(const std::vector<Named>& lists,
                                              const std::string& mode) {
        std::vector<std::string> commands;
        for (const Named& n : lists) {
            const std::vector<std::string> fields = SplitTabs(Fields(n.list));
            // A command reads, for example, write, add, int, 12, 0, with a tab between the fields.
            std::string command = "write\t" + mode;
            for (const std::string& f : fields) command += "\t" + f;
            commands.push_back(command);
        }
        std::vector<std::string> texts;
        for (const std::string& answer : RunHelper(commands)) {
            EXPECT_TRUE(answer.starts_with("ok\t")) << answer;
            // Drops the three characters of "ok" and its tab. The size check keeps substr from
            // throwing on a shorter, already reported answer.
            texts.push_back(answer.size() > 3 ? answer.substr(3) : "");
        }
        return texts;
    }

    // texts must run parallel to lists. Elements are compared in their Fields form, so NaN and
    // nulls compare exactly. An unreadable text ends this call, but the caller still goes on to
    // its next mode.
    static void ExpectReadsAs(const std::vector<Named>& lists,
                              const std::vector<std::string>& texts, const std::string& mode) {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            ListTextFault fault = ListTextFault::None;
            const std::optional<ListTextValue> read = DesenterlizeList(texts[i], &fault);
            ASSERT_TRUE(read.has_value())
                << mode << " " << lists[i].name << ": " << ListTextFaultText(fault);
            EXPECT_EQ(Fields(*read), Fields(lists[i].list)) << mode << " " << lists[i].name;
        }
    }

    static inline fs::path helper_;
    static inline bool compiled_ = false;
};

TEST_F(MonoListText, OurListsDeserializeInMonoToTheSameElements) {
    const std::vector<Named> lists = Lists();
    std::vector<std::string> commands;
    for (const Named& n : lists) commands.push_back("read\t" + Senterlize(n.list));
    const std::vector<std::string> answers = RunHelper(commands);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // A read answer is the bare Fields text, without the "ok" that starts a write answer.
        EXPECT_EQ(answers[i], Fields(lists[i].list)) << lists[i].name;
    }
}

TEST_F(MonoListText, MonoListsReadByOurReader) {
    const std::vector<Named> lists = Lists();
    // Each mode is a separate helper run over all lists.
    for (const std::string mode : {"add", "distinct", "trim"}) {
        ExpectReadsAs(lists, MonoTexts(lists, mode), mode);
    }
}

TEST_F(MonoListText, MonoWritesOurBytesButForTheRuntimeVersion) {
    // Mono names its own mscorlib version; the same-length text the wire requires is put in its
    // place, and then the whole buffer, zeros and capacity included, must equal ours.
    const std::vector<Named> lists = Lists();
    const std::vector<std::string> texts = MonoTexts(lists, "add");
    const std::string theirs = "mscorlib, Version=4.0.0.0,";
    const std::string ours = "mscorlib, Version=2.0.0.0,";
    for (std::size_t i = 0; i < lists.size(); ++i) {
        std::optional<std::vector<std::uint8_t>> mono = DecodeBase64(texts[i]);
        ASSERT_TRUE(mono.has_value()) << lists[i].name;
        std::string bytes(mono->begin(), mono->end());
        const std::size_t at = bytes.find(theirs);
        ASSERT_NE(at, std::string::npos) << lists[i].name << ": Mono wrote another version";
        // Both texts are 26 characters long, so the replacement shifts no later byte. Only the
        // first occurrence is replaced.
        bytes.replace(at, theirs.size(), ours);
        const std::optional<std::vector<std::uint8_t>> mine =
            DecodeBase64(Senterlize(lists[i].list));
        ASSERT_TRUE(mine.has_value());
        EXPECT_EQ(bytes.size(), mine->size()) << lists[i].name;
        // Compared as a plain bool so that a mismatch doesn't print the binary buffers; the size
        // check above reports the lengths.
        EXPECT_TRUE(bytes == std::string(mine->begin(), mine->end())) << lists[i].name;
    }
}

}  // namespace
}  // namespace tp
