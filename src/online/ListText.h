// List text: a list of strings, 32-bit integers or 32-bit floats carried as one string
// argument of a table remote call. The list is written as a .NET BinaryFormatter (MS-NRBF)
// stream of one generic List object, and the memory stream's whole backing buffer, trailing
// zero bytes included, is encoded in Base64, because that is what the other clients send.
// Depends on the standard library only. Pure functions; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tp {

// String lists can hold null elements; they are written and read as the null records.
using StringList = std::vector<std::optional<std::string>>;
using IntList = std::vector<std::int32_t>;
using FloatList = std::vector<float>;
using ListTextValue = std::variant<StringList, IntList, FloatList>;

// Why a list text was refused.
enum class ListTextFault : std::uint8_t {
    None,
    NotBase64,
    Truncated,
    BadHeader,
    UnknownRecord,
    UnexpectedRecord,
    NotAList,
    BadMembers,
    BadSize,
    LengthPastBuffer,
    CountPastArray,
    SizeBeyondArray,
    BadObjectId,
    MissingArray,
};

// Lists longer than this (size or element array) are refused: no table message comes near
// it, and it bounds what a hostile text can make the reader allocate.
inline constexpr std::int32_t kMaxListTextElements = 1 << 16;

// Strings are UTF-8. Equal strings are written once and then referred to, as BinaryFormatter
// does for a list that holds the same string object twice.
std::string SenterlizeList(const std::vector<std::string>& list);
std::string SenterlizeList(const StringList& list);
std::string SenterlizeList(const IntList& list);
std::string SenterlizeList(const FloatList& list);

// Reads a list text. Answers no list, and sets *fault when given, for anything that is not
// one of the three lists; never reads past the text.
std::optional<ListTextValue> DesenterlizeList(std::string_view text,
                                              ListTextFault* fault = nullptr);
// The same on the decoded stream bytes.
std::optional<ListTextValue> ReadListStream(std::span<const std::uint8_t> bytes,
                                            ListTextFault* fault = nullptr);

// A one-line description, e.g. "truncated: the stream ends before its end record".
std::string_view ListTextFaultText(ListTextFault fault);

// Standard Base64 with padding, no line breaks. Decoding refuses any other character,
// a length that is not a multiple of four and misplaced padding.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace tp
