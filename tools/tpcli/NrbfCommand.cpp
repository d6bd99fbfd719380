/*
 * Adds the nrbf command, which converts between command-line values and the list text handled by
 * SenterlizeList and DesenterlizeList. Encoding picks the element type from --type, parses each
 * value strictly and prints a single text. Decoding goes the other way and learns the type from
 * the text itself. Bad input in either direction ends in Refuse, which throws and so never returns
 * to its caller.
 */
#include "NrbfCommand.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "online/ListText.h"

namespace tp {
namespace {

struct EncodeOptions {
    std::string type;
    std::vector<std::string> values;
};

// tpcli's main turns this into one line on stderr and exit status 2.
[[noreturn]] void Refuse(const std::string& argument, const std::string& message) {
    throw CLI::ValidationError(argument, message);
}

template <typename T>
T ParseNumber(const std::string& value, const char* what) {
    T number{};
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    // from_chars skips no spaces and takes no leading plus. An error covers values out of range,
    // such as 2147483648 for a 32-bit integer, and stop != end covers leftovers as in "12x".
    if (value.empty() || error != std::errc() || stop != end) {
        Refuse("VALUE", "not a " + std::string(what) + ": " + value);
    }
    return number;
}

std::string Encode(const EncodeOptions& options) {
    if (options.type == "string") return SenterlizeList(options.values);
    if (options.type == "int") {
        IntList list;
        for (const std::string& v : options.values) {
            list.push_back(ParseNumber<std::int32_t>(v, "32-bit integer"));
        }
        return SenterlizeList(list);
    }
    // Tested before any value is parsed, so an unknown type is reported as such and not as a bad
    // value.
    if (options.type != "float") Refuse("--type", "not string, int or float: " + options.type);
    FloatList list;
    for (const std::string& v : options.values) list.push_back(ParseNumber<float>(v, "float"));
    return SenterlizeList(list);
}

// Shortest text that reads back as the same float.
std::string FloatText(float value) {
    char text[32];
    // to_chars writes no terminating null, so the string is built up to result.ptr. For 0.1f it
    // gives "0.1".
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

void Decode(const std::string& text) {
    ListTextFault fault = ListTextFault::None;
    const std::optional<ListTextValue> list = DesenterlizeList(text, &fault);
    // The fault is read only when no list came back. Refuse does not return, so the code below can
    // dereference list.
    if (!list) Refuse("TEXT", std::string(ListTextFaultText(fault)));
    if (const auto* strings = std::get_if<StringList>(&*list)) {
        std::cout << "string\n";
        for (const auto& s : *strings) std::cout << (s ? *s : "<null>") << '\n';
    } else if (const auto* ints = std::get_if<IntList>(&*list)) {
        std::cout << "int\n";
        for (std::int32_t n : *ints) std::cout << n << '\n';
    } else {
        std::cout << "float\n";
        // Reached when the value is neither strings nor integers. A further alternative in
        // ListTextValue would need its own branch, or std::get would throw here.
        for (float f : std::get<FloatList>(*list)) std::cout << FloatText(f) << '\n';
    }
}

}  // namespace

void AddNrbfCommands(CLI::App& app) {
    CLI::App* nrbf = app.add_subcommand("nrbf", "Encode and decode list texts (MS-NRBF lists)");
    // Exactly one of encode and decode must follow, so a bare "nrbf" is refused.
    nrbf->require_subcommand(1);

    auto options = std::make_shared<EncodeOptions>();
    CLI::App* encode = nrbf->add_subcommand("encode", "Print the list text of the values");
    // The type is checked when encoding, so that a wrong one is bad input like a bad value.
    encode->add_option("--type", options->type, "Element type: string, int or float")->required();
    // Not required: with no values, Encode still goes by the type and passes on an empty list.
    encode->add_option("values", options->values, "Elements in order");
    encode->callback([options] { std::cout << Encode(*options) << '\n'; });

    auto text = std::make_shared<std::string>();
    CLI::App* decode = nrbf->add_subcommand(
        "decode", "Print the element type, then one element a line (<null> for a null string)");
    decode->add_option("text", *text, "List text")->required();
    decode->callback([text] { Decode(*text); });
}

}  // namespace tp
