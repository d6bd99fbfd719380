/*
 * Checks the list text format from both sides, against streams assembled by hand rather than by
 * the code under test. For the writer, a list goes through SenterlizeList, the text is decoded,
 * and the bytes are compared with a Stream padded to the expected buffer size. For the reader, a
 * Stream's bytes are encoded to Base64 and given to DesenterlizeList, and the test checks the list
 * or the fault that comes back. Round trips join the two halves for sizes around the capacity
 * steps. Expected streams depend on the order of the chained calls, since a Stream only appends
 * and checks nothing.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "online/ListText.h"

namespace tp {
namespace {

// Starts with a comma and a space because ListName puts it directly behind the element type's
// name.
constexpr const char* kVersion2 =
    ", mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Passing another assembly suffix gives names that should be accepted or refused while the list
// part stays the same.
std::string ListName(const std::string& element, const std::string& assembly = kVersion2) {
    return "System.Collections.Generic.List`1[[" + element + assembly + "]]";
}

// Builds streams record by record from the published layout, independently of the writer.
class Stream {
public:
    // Appends one byte; the other builders write through it or straight to the same vector, and
    // return the stream so that records can be chained.
    Stream& Byte(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    // Writes four bytes, lowest first: 300 becomes 2C 01 00 00 and -1 becomes four FF bytes. The
    // cast to unsigned makes the shift fill with zeros instead of copying the sign.
    Stream& Int(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // The length prefix holds seven bits per byte, lowest group first, with the high bit set while
    // more follow. A length of 200 gives C8 01: 200 | 0x80 is C8, then 200 >> 7 is 1. The length
    // counts bytes, not characters.
    Stream& Str(const std::string& text) {
        std::uint32_t length = static_cast<std::uint32_t>(text.size());
        for (; length >= 0x80; length >>= 7) Byte(static_cast<std::uint8_t>(length | 0x80));
        Byte(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The first Int is the root object's id, so it has to be the 1 that both class builders give
    // the list.
    Stream& Header() { return Byte(0).Int(1).Int(-1).Int(1).Int(0); }
    Stream& StringListClass(std::int32_t size, std::int32_t version,
                            const std::string& name = ListName("System.String")) {
        // The member names set the order of everything after them: the kinds, the extra type bytes
        // and the values must all follow _items, _size, _version.
        Byte(4).Int(1).Str(name).Int(3).Str("_items").Str("_size").Str("_version");
        // Three member kinds come first (string array, primitive, primitive). Only the two
        // primitives need an extra type byte, hence two 8s. Then the values: a reference to array
        // id 2, the size and the version.
        return Byte(6).Byte(0).Byte(0).Byte(8).Byte(8).Byte(9).Int(2).Int(size).Int(version);
    }
    // primitive: 8 Int32, 11 Single.
    Stream& PrimitiveListClass(std::uint8_t primitive, std::int32_t size, std::int32_t version,
                               std::string name = "") {
        // The default name follows the element code: 8 gives Int32 and every other code gives
        // Single, so a further element type needs its own name passed in or a branch here.
        if (name.empty()) name = ListName(primitive == 8 ? "System.Int32" : "System.Single");
        Byte(4).Int(1).Str(name).Int(3).Str("_items").Str("_size").Str("_version");
        // Unlike a string array, a primitive array has a type byte of its own, so three bytes
        // follow the kinds: the array's element code, then Int32 for _size and for _version.
        Byte(7).Byte(0).Byte(0).Byte(primitive).Byte(8).Byte(8);
        return Byte(9).Int(2).Int(size).Int(version);
    }
    // The id is fixed at 2 to match the reference in the class record. The length is the array's
    // capacity, which may exceed the list's _size.
    Stream& StringArray(std::int32_t length) { return Byte(17).Int(2).Int(length); }
    Stream& String(std::int32_t id, const std::string& text) { return Byte(6).Int(id).Str(text); }
    Stream& Ref(std::int32_t id) { return Byte(9).Int(id); }
    // The elements follow as raw values without records of their own, so the caller must append
    // exactly `length` of them, normally with Int.
    Stream& PrimitiveArray(std::uint8_t primitive, std::int32_t length) {
        return Byte(15).Int(2).Int(length).Byte(primitive);
    }
    Stream& End() { return Byte(11); }
    // The memory stream's whole buffer: the records, then zeros up to its capacity.
    std::vector<std::uint8_t> Padded(std::size_t capacity) const {
        // Works on a copy, so the stream can still be extended or measured. A capacity below the
        // record length would cut records off, because resize also shrinks.
        std::vector<std::uint8_t> out = bytes;
        out.resize(capacity, 0);
        return out;
    }

    // Public so that tests can measure a half-built stream and work out offsets from it.
    std::vector<std::uint8_t> bytes;
};

// A text that does not decode is recorded as a failure, and an empty vector is returned instead of
// reading an empty optional; the test then goes on to its own comparison.
std::vector<std::uint8_t> Decoded(const std::string& text) {
    std::optional<std::vector<std::uint8_t>> bytes = DecodeBase64(text);
    EXPECT_TRUE(bytes.has_value()) << text;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// Wraps raw bytes in Base64 so that hand-built streams pass through the same entry point as real
// texts.
std::optional<ListTextValue> Read(const std::vector<std::uint8_t>& bytes,
                                  ListTextFault* fault = nullptr) {
    return DesenterlizeList(EncodeBase64(bytes), fault);
}

TEST(Base64, KnownVectorsAndStrictness) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [plain, text] : vectors) {
        // Built from the string's iterators, so the zero byte in the last vector is kept; that
        // vector also covers the '/' character.
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(EncodeBase64(bytes), text);
        EXPECT_EQ(DecodeBase64(text), bytes) << text;
    }
    // Covers missing and excess padding, padding in the middle, white space, two joined texts, and
    // the '-' and '_' of the URL alphabet. None may be skipped over or repaired.
    for (const char* bad :
         {"Zg=", "Zg", "Z===", "====", "Zm9v\n", "Zm 9", "Zg==Zg==", "Zm=v", "Zm9-", "Zm9_"}) {
        EXPECT_FALSE(DecodeBase64(bad).has_value()) << bad;
    }
}

// Byte-exact streams of small lists: header, list class, element array, end record, then the
// zeros of the 256-byte buffer a memory stream has after its first write.
TEST(ListTextWriter, IntListMatchesLayout) {
    Stream s;
    // Three elements sit in an array of capacity 4, so one unused slot follows the data as a zero.
    // The version equals the size.
    s.Header().PrimitiveListClass(8, 3, 3).PrimitiveArray(8, 4);
    s.Int(7).Int(-1).Int(std::numeric_limits<std::int32_t>::max()).Int(0).End();
    EXPECT_EQ(Decoded(SenterlizeList(IntList{7, -1, std::numeric_limits<std::int32_t>::max()})),
              s.Padded(256));
}

TEST(ListTextWriter, FloatListMatchesLayout) {
    Stream s;
    s.Header().PrimitiveListClass(11, 5, 5).PrimitiveArray(11, 8);
    // The bit patterns of the five floats below, in order. Going through Int fixes the exact
    // bytes, including the sign of -0.0 and the smallest denormal, which a comparison by value
    // could miss.
    for (std::uint32_t bits : {0x3FC00000u, 0x80000000u, 0x7F800000u, 0x00000001u, 0xC2F6E979u}) {
        s.Int(static_cast<std::int32_t>(bits));
    }
    s.Int(0).Int(0).Int(0).End();
    const FloatList list{1.5f, -0.0f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::denorm_min(), -123.456f};
    EXPECT_EQ(Decoded(SenterlizeList(list)), s.Padded(256));
}

TEST(ListTextWriter, StringListUsesReferencesAndNullRecords) {
    // "0" again is a reference to id 3, but it still uses up id 5 as BinaryFormatter's counter
    // does; one null is record 10; the three unused slots of the capacity-8 array are one
    // record 13 with a count.
    Stream s;
    s.Header().StringListClass(5, 5).StringArray(8);
    // The null takes no id, so the last string gets 6, right after the 5 that the repeated "0"
    // used up. The count of 3 covers slots 5 to 7.
    s.String(3, "0").String(4, "7").Ref(3).Byte(10).String(6, "\xC3\xA9").Byte(13).Byte(3).End();
    const StringList list{"0", "7", "0", std::nullopt, "\xC3\xA9"};
    EXPECT_EQ(Decoded(SenterlizeList(list)), s.Padded(256));
    // A string repeated at once is the object just written: no id is used up.
    Stream repeat;
    // The second "a" takes no id, so "b" gets 4. The single unused slot of the four is a run of
    // one, written as record 10 without a count.
    repeat.Header().StringListClass(3, 3).StringArray(4);
    repeat.String(3, "a").Ref(3).String(4, "b").Byte(10).End();
    EXPECT_EQ(Decoded(SenterlizeList(StringList{"a", "a", "b"})), repeat.Padded(256));
    // Plain strings must give the same text as optional strings that all hold a value.
    EXPECT_EQ(SenterlizeList(std::vector<std::string>{"0", "7"}),
              SenterlizeList(StringList{"0", "7"}));
}

TEST(ListTextWriter, EmptyListsHaveAnEmptyArray) {
    Stream strings;
    // The array record is present even with length 0, because the class record refers to id 2. No
    // null record follows, as there are no slots to fill.
    strings.Header().StringListClass(0, 0).StringArray(0).End();
    EXPECT_EQ(Decoded(SenterlizeList(StringList{})), strings.Padded(256));
    Stream ints;
    ints.Header().PrimitiveListClass(8, 0, 0).PrimitiveArray(8, 0).End();
    EXPECT_EQ(Decoded(SenterlizeList(IntList{})), ints.Padded(256));
}

TEST(ListTextWriter, LongNullRunUsesCountRecord) {
    Stream s;
    // Growth from 4 by doubling reaches 512 for 300 elements. The 300 nulls and the 212 unused
    // slots form one run of 512, too long for a one-byte count, so record 14 with its four-byte
    // count is used.
    s.Header().StringListClass(300, 300).StringArray(512).Byte(14).Int(512).End();
    EXPECT_EQ(Decoded(SenterlizeList(StringList(300))), s.Padded(256));
}

TEST(ListTextWriter, BufferDoublesPast256Bytes) {
    // A 200-byte string needs a two-byte length prefix and pushes the stream past 256 bytes.
    const std::string text(200, 'a');
    Stream s;
    s.Header().StringListClass(1, 1).StringArray(4).String(3, text).Byte(13).Byte(3).End();
    // These two bounds make sure that the text really forces one doubling, and only one; otherwise
    // the padding to 512 would test something else.
    ASSERT_GT(s.bytes.size(), 256u);
    ASSERT_LE(s.bytes.size(), 512u);
    EXPECT_EQ(Decoded(SenterlizeList(StringList{text})), s.Padded(512));
}

TEST(ListTextWriter, LargePrimitiveArrayIsOneWrite) {
    // 100 integers sit in a 128-slot array, copied out as one 512-byte write: the buffer grows
    // from 256 straight to the needed size, then doubles for the end record.
    IntList list;
    for (int i = 0; i < 100; ++i) list.push_back(i * 1000 - 7);
    Stream s;
    s.Header().PrimitiveListClass(8, 100, 100).PrimitiveArray(8, 128);
    // Offset at which the array's data starts, taken before the elements are appended.
    const std::size_t beforeData = s.bytes.size();
    for (int i = 0; i < 128; ++i) s.Int(i < 100 ? list[i] : 0);
    s.End();
    // The buffer is exactly full at beforeData + 512, so the single byte of the end record is what
    // causes the doubling.
    EXPECT_EQ(Decoded(SenterlizeList(list)), s.Padded(2 * (beforeData + 512)));
}

TEST(ListTextWriter, CapacityFollowsListGrowth) {
    // Capacity 4, then doubling; the _version counter counts one Add per element.
    const std::pair<std::size_t, std::int32_t> cases[] = {
        {1, 4}, {4, 4}, {5, 8}, {9, 16}, {33, 64}};
    for (const auto& [size, capacity] : cases) {
        // Parentheses matter here: this is `size` copies of 1, whereas braces would make a list of
        // two numbers.
        const std::vector<std::uint8_t> bytes = Decoded(SenterlizeList(IntList(size, 1)));
        Stream s;
        s.Header().PrimitiveListClass(8, static_cast<std::int32_t>(size),
                                      static_cast<std::int32_t>(size));
        s.PrimitiveArray(8, capacity);
        ASSERT_GE(bytes.size(), s.bytes.size());
        // Only the part up to the array length is compared, since s holds no elements. The length
        // check above keeps std::equal from running past the decoded bytes.
        EXPECT_TRUE(std::equal(s.bytes.begin(), s.bytes.end(), bytes.begin())) << size;
    }
}

// Compares bits because float equality is wrong both ways here: a NaN differs from itself, and
// -0.0 equals 0.0.
bool SameFloats(const FloatList& a, const FloatList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    }
    return true;
}

TEST(ListTextRoundTrip, EveryTypeAndGrowthStep) {
    // The sizes lie on and beside capacity steps: 4 fills the first array, 5 needs 8 slots, 65
    // needs 128, 1025 needs 2048.
    for (std::size_t size : {0, 1, 3, 4, 5, 8, 9, 63, 64, 65, 100, 1025, 2100}) {
        IntList ints;
        FloatList floats;
        StringList strings;
        for (std::size_t i = 0; i < size; ++i) {
            // The cast keeps the low 32 bits, which spreads the values over the whole range,
            // negatives included: i = 1 gives -1640531535.
            const auto n = static_cast<std::int32_t>(i * 2654435761u);
            ints.push_back(n);
            floats.push_back(std::bit_cast<float>(n));  // includes NaNs and denormals
            // Puts single nulls at 3, 10, 17 and so on, between strings.
            if (i % 7 == 3) {
                strings.emplace_back(std::nullopt);
            } else {
                // The pair of remainders repeats every 65 elements, so the lists of 100 and more
                // also contain equal strings far apart.
                strings.emplace_back(std::string(i % 5, 'x') + std::to_string(i % 13));
            }
        }
        const auto readInts = DesenterlizeList(SenterlizeList(ints));
        // Stops the test before std::get, which would throw on another element type.
        ASSERT_TRUE(readInts && std::holds_alternative<IntList>(*readInts)) << size;
        EXPECT_EQ(std::get<IntList>(*readInts), ints);
        const auto readFloats = DesenterlizeList(SenterlizeList(floats));
        ASSERT_TRUE(readFloats && std::holds_alternative<FloatList>(*readFloats)) << size;
        EXPECT_TRUE(SameFloats(std::get<FloatList>(*readFloats), floats)) << size;
        const auto readStrings = DesenterlizeList(SenterlizeList(strings));
        ASSERT_TRUE(readStrings && std::holds_alternative<StringList>(*readStrings)) << size;
        EXPECT_EQ(std::get<StringList>(*readStrings), strings);
    }
}

TEST(ListTextRoundTrip, StringsOfEveryShape) {
    // Mixes a 300-byte string with a two-byte length prefix, multi-byte characters, an embedded
    // zero byte kept by the explicit length 3, neighbouring nulls, and strings repeated at a
    // distance.
    const StringList list{"",
                          "50",
                          "49",
                          "",
                          std::string(300, 'q'),
                          "\xE0\xA4\xA8\xE0\xA4\xAE",
                          std::string("a\0b", 3),
                          std::nullopt,
                          std::nullopt,
                          "50"};
    const auto read = DesenterlizeList(SenterlizeList(list));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::get<StringList>(*read), list);
}

TEST(ListTextReader, TrailingBytesAfterEndRecordAreIgnored) {
    const std::string text = SenterlizeList(IntList{1, 2, 3, 4, 5, 6, 7});
    std::vector<std::uint8_t> bytes = Decoded(text);
    Stream records;
    records.Header().PrimitiveListClass(8, 7, 7).PrimitiveArray(8, 8);
    // Seven elements take eight slots of four bytes, and the end record adds one byte, so `end` is
    // the index just past the last record.
    const std::size_t end = records.bytes.size() + 8 * 4 + 1;
    ASSERT_EQ(bytes[end - 1], 11);
    EXPECT_TRUE(std::all_of(bytes.begin() + end, bytes.end(), [](auto b) { return b == 0; }));

    const auto padded = DesenterlizeList(text);
    const auto trimmed = Read({bytes.begin(), bytes.begin() + end});
    // Overwrites only the tail, so the records stay as written and any difference in the result
    // must come from the bytes after the end record.
    for (std::size_t i = end; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37);
    const auto garbage = Read(bytes);
    ASSERT_TRUE(padded && trimmed && garbage);
    EXPECT_EQ(*padded, *trimmed);
    EXPECT_EQ(*padded, *garbage);
    EXPECT_EQ(std::get<IntList>(*padded), (IntList{1, 2, 3, 4, 5, 6, 7}));
}

// Streams other writers produce, which the reader takes although ours never writes them.
TEST(ListTextReader, AcceptsOtherWritersStreams) {
    const std::string mono =
        ", mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089";
    struct Case {
        const char* name;
        Stream stream;
        ListTextValue expected;
    };
    std::vector<Case> cases;
    {
        Stream s;
        // The version 9 does not match the size 3, and the list must still be read.
        s.Header().StringListClass(3, 9, ListName("System.String", mono)).StringArray(4);
        // The null run covers slots 2 and 3. With _size 3 only the first of them is an element,
        // which gives the one null in the expected list.
        s.String(3, "1").String(4, "1").Byte(13).Byte(2).End();  // equal strings, two records
        cases.push_back({"newer mscorlib, distinct equal strings", s, StringList{"1", "1", {}}});
    }
    {
        Stream s;
        s.Header().PrimitiveListClass(11, 2, 0, ListName("System.Single", ", mscorlib"));
        // The length 5 is no capacity that doubling would reach. _size keeps 1.0 and 2.0, and the
        // three -1 slots are read but dropped.
        s.PrimitiveArray(11, 5).Int(0x3F800000).Int(0x40000000).Int(-1).Int(-1).Int(-1).End();
        cases.push_back({"bare assembly name, junk beyond _size", s, FloatList{1.0f, 2.0f}});
    }
    {
        Stream s;
        s.Header().StringListClass(2, 2).StringArray(600);
        // One string, 598 nulls and one reference fill the 600 slots exactly; slots beyond _size
        // still have to be complete.
        s.String(3, "a").Byte(14).Int(598).Ref(3).End();  // a reference beyond _size
        cases.push_back({"count record, reference", s, StringList{"a", {}}});
    }
    {
        Stream s;
        s.Header().Byte(4).Int(1).Str(ListName("System.Int32")).Int(3);
        // The kinds and type bytes follow the changed order. The three 8s look alike, but belong
        // to _version, the array's elements and _size, in that order.
        s.Str("_version").Str("_items").Str("_size").Byte(0).Byte(7).Byte(0).Byte(8).Byte(8);
        // The values come in that order too: version 44, the array reference, size 1. Members must
        // therefore be matched by name, as going by position would mix them up.
        s.Byte(8).Int(44).Ref(2).Int(1).PrimitiveArray(8, 1).Int(-5).End();
        cases.push_back({"members in another order", s, IntList{-5}});
    }
    for (const Case& c : cases) {
        // Starts with a fault so that the check for None proves that a successful read resets it.
        ListTextFault fault = ListTextFault::BadHeader;
        const auto read = Read(c.stream.bytes, &fault);
        ASSERT_TRUE(read.has_value()) << c.name << ": " << ListTextFaultText(fault);
        EXPECT_EQ(fault, ListTextFault::None);
        if (std::holds_alternative<FloatList>(c.expected)) {
            EXPECT_TRUE(SameFloats(std::get<FloatList>(*read), std::get<FloatList>(c.expected)))
                << c.name;
        } else {
            EXPECT_EQ(*read, c.expected) << c.name;
        }
    }
}

TEST(ListTextReader, EveryCutOfAValidStreamIsRefused) {
    Stream s;
    s.Header().StringListClass(4, 4).StringArray(4);
    s.String(3, "seat").Ref(3).Byte(10).String(4, std::string(130, 'z')).End();
    // The uncut stream must be valid, or the refusals below would prove nothing. It ends with the
    // end record and has no padding, so each cut removes something needed.
    ASSERT_TRUE(Read(s.bytes).has_value());
    // Cuts fall inside numbers, names and the two-byte prefix of the 130-byte string as well as
    // between records. Which fault results depends on the place, so only its presence is checked.
    for (std::size_t cut = 0; cut < s.bytes.size(); ++cut) {
        ListTextFault fault = ListTextFault::None;
        EXPECT_FALSE(Read({s.bytes.begin(), s.bytes.begin() + cut}, &fault).has_value()) << cut;
        EXPECT_NE(fault, ListTextFault::None) << cut;
    }
}

TEST(ListTextReader, RefusesBadInput) {
    struct Case {
        const char* name;
        std::function<void(Stream&)> build;
        ListTextFault fault;
    };
    // Writes everything up to the array's elements; the caller adds those and the end record, or
    // leaves them out on purpose.
    const auto ints = [](Stream& s, std::int32_t size, std::int32_t length) {
        s.Header().PrimitiveListClass(8, size, size).PrimitiveArray(8, length);
    };
    // The expected faults also fix the order of the checks. The list of longs, for instance, stops
    // after its class record, so a reader that looked for the array before judging the name would
    // report another fault.
    const std::vector<Case> cases = {
        {"cut inside a string record",
         [](Stream& s) { s.Header().StringListClass(1, 1).StringArray(1).Byte(6).Byte(3).Byte(0); },
         ListTextFault::Truncated},
        {"no end record",
         [&](Stream& s) {
             ints(s, 1, 1);
             s.Int(1);
         },
         ListTextFault::Truncated},
        {"first record not a header", [](Stream& s) { s.Byte(4).Int(1); },
         ListTextFault::BadHeader},
        {"format version 2.0", [](Stream& s) { s.Byte(0).Int(1).Int(-1).Int(2).Int(0); },
         ListTextFault::BadHeader},
        {"unknown element record",
         [](Stream& s) { s.Header().StringListClass(1, 1).StringArray(1).Byte(0x30).End(); },
         ListTextFault::UnknownRecord},
        {"unknown root record", [](Stream& s) { s.Header().Byte(0xEE); },
         ListTextFault::UnknownRecord},
        {"string length past buffer",
         [](Stream& s) {
             // C8 01 announces 200 bytes, but only seven follow: the prefix and text of "short"
             // and the end record.
             s.Header().StringListClass(1, 1).StringArray(1).Byte(6).Int(3).Byte(0xC8).Byte(1);
             s.Str("short").End();
         },
         ListTextFault::LengthPastBuffer},
        {"array length past buffer",
         [&](Stream& s) {
             // A thousand integers need 4000 bytes, while five follow. The 64 zeros added in the
             // loop below do not make up the difference.
             ints(s, 1, 1000);
             s.Int(1).End();
         },
         ListTextFault::LengthPastBuffer},
        {"string length prefix too long",
         [](Stream& s) {
             s.Header().StringListClass(1, 1).StringArray(1).Byte(6).Int(3);
             // Five prefix bytes with all 35 value bits set exceed a 32-bit length, so this is a
             // bad size rather than a length past the buffer.
             s.Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x7F).End();
         },
         ListTextFault::BadSize},
        {"null count past the array",
         [](Stream& s) { s.Header().StringListClass(1, 1).StringArray(4).Byte(13).Byte(5).End(); },
         ListTextFault::CountPastArray},
        {"zero null count",
         [](Stream& s) { s.Header().StringListClass(0, 0).StringArray(4).Byte(14).Int(0).End(); },
         ListTextFault::BadSize},
        {"negative size",
         [](Stream& s) { s.Header().PrimitiveListClass(8, -1, 0).PrimitiveArray(8, 0).End(); },
         ListTextFault::BadSize},
        {"absurd size",
         [](Stream& s) {
             // Size, array length and null count agree, and no bytes are missing, so it takes a
             // limit on the size itself to refuse this. A few bytes must not be able to ask for
             // two thousand million slots.
             s.Header().StringListClass(0x7FFFFFFF, 0).StringArray(0x7FFFFFFF).Byte(14);
             s.Int(0x7FFFFFFF).End();
         },
         ListTextFault::BadSize},
        {"negative array length",
         [&](Stream& s) {
             ints(s, 0, -4);
             s.End();
         },
         ListTextFault::BadSize},
        {"size larger than the array",
         [&](Stream& s) {
             // All four elements and the end record are present, which leaves the size of 5 as the
             // only thing wrong.
             ints(s, 5, 4);
             s.Int(1).Int(2).Int(3).Int(4).End();
         },
         ListTextFault::SizeBeyondArray},
        {"a dictionary",
         [](Stream& s) {
             // The members are those of a real string list, so only the type name can give this
             // one away.
             s.Header().StringListClass(0, 0,
                                        "System.Collections.Generic.Dictionary`2[[System.String" +
                                            std::string(kVersion2) + "]]");
         },
         ListTextFault::NotAList},
        {"a list of longs",
         [](Stream& s) { s.Header().PrimitiveListClass(8, 0, 0, ListName("System.Int64")); },
         ListTextFault::NotAList},
        {"a list from another assembly",
         [](Stream& s) { s.Header().StringListClass(0, 0, ListName("System.String", ", evil")); },
         ListTextFault::NotAList},
        {"junk after the type name",
         [](Stream& s) {
             // The element type and assembly begin correctly, so the name has to be checked to its
             // very end.
             s.Header().StringListClass(0, 0, ListName("System.String", ", mscorlib]][[x"));
         },
         ListTextFault::NotAList},
        {"a class with a library id", [](Stream& s) { s.Header().Byte(5).Int(1); },
         ListTextFault::NotAList},
        {"a bare string", [](Stream& s) { s.Header().String(1, "x").End(); },
         ListTextFault::NotAList},
        {"missing member",
         [](Stream& s) {
             // The stream stops after the second name. The fault must still be about the members,
             // not about the missing bytes.
             s.Header()
                 .Byte(4)
                 .Int(1)
                 .Str(ListName("System.Int32"))
                 .Int(2)
                 .Str("_items")
                 .Str("_size");
         },
         ListTextFault::BadMembers},
        {"renamed member",
         [](Stream& s) {
             s.Header().Byte(4).Int(1).Str(ListName("System.Int32")).Int(3).Str("_items");
             s.Str("_size").Str("_count");
         },
         ListTextFault::BadMembers},
        {"items of the wrong element type",
         [](Stream& s) {
             s.Header().Byte(4).Int(1).Str(ListName("System.Int32")).Int(3).Str("_items");
             // The name says Int32, but the array's element code is 11, Single. The contradiction
             // is reported from the class record, before any array is read.
             s.Str("_size").Str("_version").Byte(7).Byte(0).Byte(0).Byte(11).Byte(8).Byte(8);
         },
         ListTextFault::BadMembers},
        {"primitive array in a string list",
         [](Stream& s) { s.Header().StringListClass(0, 0).PrimitiveArray(8, 0).End(); },
         ListTextFault::UnexpectedRecord},
        {"float array in an integer list",
         [](Stream& s) { s.Header().PrimitiveListClass(8, 0, 0).PrimitiveArray(11, 0).End(); },
         ListTextFault::UnexpectedRecord},
        {"a record after the array",
         [&](Stream& s) {
             // The list is complete with zero elements, so the string record stands where the end
             // record belongs.
             ints(s, 0, 0);
             s.String(3, "x").End();
         },
         ListTextFault::UnexpectedRecord},
        {"end right after the list", [](Stream& s) { s.Header().StringListClass(0, 0).End(); },
         ListTextFault::MissingArray},
        {"reference to an unknown string",
         [](Stream& s) { s.Header().StringListClass(1, 1).StringArray(1).Ref(7).End(); },
         ListTextFault::BadObjectId},
        {"reference to the list itself",
         [](Stream& s) { s.Header().StringListClass(1, 1).StringArray(1).Ref(1).End(); },
         ListTextFault::BadObjectId},
        {"string id used twice",
         [](Stream& s) {
             s.Header().StringListClass(2, 2).StringArray(2).String(3, "a").String(3, "b").End();
         },
         ListTextFault::BadObjectId},
        {"array id not the one referred to",
         [](Stream& s) { s.Header().StringListClass(0, 0).Byte(17).Int(5).Int(0).End(); },
         ListTextFault::BadObjectId},
    };
    for (const Case& c : cases) {
        Stream s;
        c.build(s);
        ListTextFault fault = ListTextFault::None;
        EXPECT_FALSE(Read(s.bytes, &fault).has_value()) << c.name;
        EXPECT_EQ(fault, c.fault) << c.name << ": got " << ListTextFaultText(fault);
        // Calls the stream reader directly, without Base64 and without asking for the fault.
        EXPECT_FALSE(ReadListStream(s.bytes).has_value()) << c.name;
        // The zeros of a sender's buffer make no bad stream good.
        EXPECT_FALSE(Read(s.Padded(s.bytes.size() + 64)).has_value()) << c.name;
    }
}

TEST(ListTextReader, RefusesTextThatIsNotBase64) {
    // In order: a space inside, characters outside the alphabet, missing padding, a line break at
    // the end, and more text after the padding.
    for (const char* text : {"AAEA AAD/", "@@@@", "AAEAAAD/////AQAAAAAAAAA",
                             "AAEAAAD/////AQAAAAAAAAA=\n", "AAEAAAD/////AQAAAAAAAAA=AAAA"}) {
        ListTextFault fault = ListTextFault::None;
        EXPECT_FALSE(DesenterlizeList(text, &fault).has_value()) << text;
        EXPECT_EQ(fault, ListTextFault::NotBase64) << text;
    }
    ListTextFault fault = ListTextFault::None;
    EXPECT_FALSE(DesenterlizeList("", &fault).has_value());
    EXPECT_EQ(fault, ListTextFault::Truncated);
}

}  // namespace
}  // namespace tp
