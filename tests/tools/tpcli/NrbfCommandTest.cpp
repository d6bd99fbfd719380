/*
 * Tests the nrbf encode and decode subcommands of tpcli inside the test process, without starting
 * the program. Tpcli builds a fresh CLI app, parses the given arguments and returns exit code,
 * stdout and stderr as a CliRun. The tests compare that output with SenterlizeList's text, feed
 * encoded text back through decode, and check how bad input is reported.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <sstream>

#include "NrbfCommand.h"
#include "online/ListText.h"

namespace tp {
namespace {

struct CliRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs "tpcli ARGS..." as tpcli's main does, with the standard streams captured.
CliRun Tpcli(std::vector<std::string> args) {
    CLI::App app{"tpcli"};
    app.require_subcommand(1);
    AddNrbfCommands(app);
    std::ostringstream out;
    std::ostringstream err;
    // Both streams are redirected for the parse alone; the old buffers go back below because out
    // and err die with this call.
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    CliRun run;
    try {
        // CLI11 takes a vector of arguments from its back, so the list is reversed first.
        std::reverse(args.begin(), args.end());
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        // As tpcli's main reports bad input.
        err << "tpcli: " << e.what() << "\n";
        run.code = 2;
    }
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(NrbfCommand, EncodePrintsTheListText) {
    const CliRun run = Tpcli({"nrbf", "encode", "--type", "int", "12", "-5", "2147483647"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, SenterlizeList(IntList{12, -5, 2147483647}) + "\n");
}

TEST(NrbfCommand, DecodePrintsTypeThenElements) {
    // A null string prints as <null> and an empty one as a blank line, so the two stay distinct;
    // an empty list still prints its type.
    const struct {
        std::string text;
        std::string printed;
    } cases[] = {
        {SenterlizeList(StringList{"2", std::nullopt, "", "2"}), "string\n2\n<null>\n\n2\n"},
        {SenterlizeList(IntList{}), "int\n"},
        {SenterlizeList(IntList{-1, 7}), "int\n-1\n7\n"},
        // Shortest forms that read back as the same float.
        {SenterlizeList(FloatList{0.1f, -2500.5f, 1e-45f, 3.0f, 16777216.0f}),
         "float\n0.1\n-2500.5\n1e-45\n3\n16777216\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = Tpcli({"nrbf", "decode", c.text});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, c.printed);
    }
}

TEST(NrbfCommand, EncodedTextDecodesToTheValues) {
    const CliRun encoded = Tpcli({"nrbf", "encode", "--type", "float", "0.3", "-0", "1e38", "inf"});
    ASSERT_EQ(encoded.code, 0) << encoded.err;
    ASSERT_FALSE(encoded.out.empty());
    // The trailing newline belongs to the printout, not to the encoded text, so it is cut off.
    const CliRun decoded = Tpcli({"nrbf", "decode", encoded.out.substr(0, encoded.out.size() - 1)});
    EXPECT_EQ(decoded.out, "float\n0.3\n-0\n1e+38\ninf\n");
}

TEST(NrbfCommand, BadInputIsOneLineAndExitCode2) {
    // 2147483648 is one above the largest 32-bit int.
    const std::vector<std::string> cases[] = {
        {"nrbf", "decode", "not base64!"},
        {"nrbf", "decode", "AAEAAAD/////AQAAAAAAAAAE"},
        {"nrbf", "encode", "--type", "int", "1", "2x"},
        {"nrbf", "encode", "--type", "int", "2147483648"},
        {"nrbf", "encode", "--type", "float", "one"},
        {"nrbf", "encode", "--type", "long", "1"},
    };
    for (const auto& args : cases) {
        const CliRun run = Tpcli(args);
        EXPECT_EQ(run.code, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();
        ASSERT_FALSE(run.err.empty()) << args.back();
        // The first newline being the last character proves that there is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_NE(Tpcli({"nrbf", "decode", "AAEAAAD/////AQAAAAAAAAAE"}).err.find("truncated"),
              std::string::npos);
}

}  // namespace
}  // namespace tp
