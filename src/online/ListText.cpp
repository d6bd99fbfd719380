/*
 * Writes a list of strings, 32-bit integers or floats as the Base64 text of a .NET BinaryFormatter
 * stream holding a List, and reads such text back. SenterlizeList writes the header and class
 * records, then the element array, and Finish adds the end record and encodes the whole buffer
 * with its unused rest. DesenterlizeList decodes the text and gives the bytes to ListStreamReader,
 * which takes the records in a fixed order and stops at the first fault. The list and its array
 * are separate records joined by an object id, which the reader compares.
 */
#include "online/ListText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_map>
#include <unordered_set>

namespace tp {
namespace {

// Record types of the stream format; the reader knows all of them so that it can tell a
// record it does not take from garbage.
enum RecordType : std::uint8_t {
    kSerializedStreamHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
    kMethodCall = 21,
    kMethodReturn = 22,
};

// Types 0 to 17, 21 and 22 are known; 18 to 20 and those above 22 are not. A known type is not
// thereby accepted: the answer only chooses which fault is reported.
bool IsKnownRecord(std::uint8_t type) {
    return type <= kArraySingleString || type == kMethodCall || type == kMethodReturn;
}

// How the class record describes a member. kPrimitive and kPrimitiveArray need a further byte
// naming the primitive type; kStringArray has none.
enum BinaryType : std::uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

// Primitive type codes, used both in the class record's member description and at the start of a
// primitive array.
constexpr std::uint8_t kPrimitiveInt32 = 8;
constexpr std::uint8_t kPrimitiveSingle = 11;

// Object ids the writer gives to the list and its element array; strings are numbered from 3. The
// reader does not require these values, only that the ids in a stream agree with each other.
constexpr std::int32_t kListId = 1;
constexpr std::int32_t kItemsId = 2;

// The prefix opens two brackets, which WriteListRecords closes after the assembly text. The reader
// shares the prefix but not kAssembly, since it accepts other version details.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kAssembly =
    ", mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The element type decides the class name, the member type bytes and which kind of array record
// must follow.
enum class ElementKind { String, Int, Float };

constexpr std::string_view ElementTypeName(ElementKind kind) {
    switch (kind) {
        case ElementKind::String:
            return "System.String";
        case ElementKind::Int:
            return "System.Int32";
        case ElementKind::Float:
            return "System.Single";
    }
    return {};
}

// The capacity a .NET List reaches when its elements are added one by one.
std::int32_t ListCapacity(std::size_t size) {
    // No elements give 0, 1 to 4 give 4, 5 gives 8 and 9 gives 16.
    std::size_t capacity = 0;
    while (capacity < size) capacity = capacity == 0 ? 4 : capacity * 2;
    return static_cast<std::int32_t>(capacity);
}

// Models a .NET MemoryStream written through a BinaryWriter: the capacity only matters
// because the whole buffer is sent, and it depends on the size of each single write.
class StreamWriter {
public:
    void WriteByte(std::uint8_t value) { WriteBlock(&value, 1); }

    void WriteInt32(std::int32_t value) {
        // Shifting the unsigned bits puts the lowest byte first whatever the machine's own order:
        // 256 becomes 00 01 00 00 and -1 becomes four FF bytes.
        const auto bits = static_cast<std::uint32_t>(value);
        const std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
        WriteBlock(bytes, 4);
    }

    // BinaryWriter writes the length prefix byte by byte and the text in chunks of at most
    // 256 bytes, so a long string grows the buffer by doubling only.
    void WriteString(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        // Seven bits go out at a time, lowest first, with the top bit set while more follow. A
        // length of 300 is written as AC 02, one of 100 as the single byte 64 in hex.
        while (length >= 0x80) {
            WriteByte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        WriteByte(static_cast<std::uint8_t>(length));
        const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
        for (std::size_t at = 0; at < text.size(); at += 256) {
            WriteBlock(data + at, std::min<std::size_t>(256, text.size() - at));
        }
    }

    void WriteBlock(const std::uint8_t* data, std::size_t count) {
        const std::size_t needed = bytes_.size() + count;
        // Growth takes the largest of the bytes needed, 256 and twice the old capacity. The first
        // byte gives 256 and the 257th gives 512, but a single write of 4096 bytes onto 300 gives
        // exactly 4396. Splitting or joining writes therefore changes the length of the final
        // text.
        if (needed > capacity_) capacity_ = std::max({needed, std::size_t{256}, capacity_ * 2});
        bytes_.insert(bytes_.end(), data, data + count);
    }

    // GetBuffer(): the written bytes followed by the unused, zeroed rest of the capacity.
    std::vector<std::uint8_t> TakeBuffer() {
        // The size never exceeds the capacity, so this only adds zeros. The bytes are then moved
        // out, which ends the writer's use.
        bytes_.resize(capacity_, 0);
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t capacity_ = 0;
};

// Writes everything before the element array. The caller must write the array record next, under
// kItemsId, because the _items member written here is just a reference to it.
void WriteListRecords(StreamWriter& out, ElementKind kind, std::size_t size) {
    out.WriteByte(kSerializedStreamHeader);
    out.WriteInt32(kListId);  // root
    out.WriteInt32(-1);       // header id
    out.WriteInt32(1);        // major version
    out.WriteInt32(0);        // minor version

    out.WriteByte(kSystemClassWithMembersAndTypes);
    out.WriteInt32(kListId);
    std::string name(kListPrefix);
    name += ElementTypeName(kind);
    name += kAssembly;
    name += "]]";
    out.WriteString(name);
    out.WriteInt32(3);
    out.WriteString("_items");
    out.WriteString("_size");
    out.WriteString("_version");
    // The types of all three members come first, then the extra bytes in the same order. An
    // integer list gives 7 0 0 and then 8 8 8; a string list gives 6 0 0 and then only 8 8, as a
    // string array has no extra byte.
    out.WriteByte(kind == ElementKind::String ? kStringArray : kPrimitiveArray);
    out.WriteByte(kPrimitive);
    out.WriteByte(kPrimitive);
    if (kind == ElementKind::Int) out.WriteByte(kPrimitiveInt32);
    if (kind == ElementKind::Float) out.WriteByte(kPrimitiveSingle);
    out.WriteByte(kPrimitiveInt32);
    out.WriteByte(kPrimitiveInt32);

    // The reference points forward, to an array that has not been written yet.
    out.WriteByte(kMemberReference);
    out.WriteInt32(kItemsId);
    out.WriteInt32(static_cast<std::int32_t>(size));
    // One modification per Add.
    out.WriteInt32(static_cast<std::int32_t>(size));
}

// Ends the stream and encodes the full capacity, not just the written part, so the text's length
// follows the buffer's growth steps.
std::string Finish(StreamWriter& out) {
    out.WriteByte(kMessageEnd);
    const std::vector<std::uint8_t> buffer = out.TakeBuffer();
    return EncodeBase64(buffer);
}

// Picks the record by the length of the run: none for 0, one byte for 1, two bytes for 2 to 255
// and five bytes from 256 on, where the count no longer fits a byte.
void WriteNullRun(StreamWriter& out, std::int32_t count) {
    if (count == 1) {
        out.WriteByte(kObjectNull);
    } else if (count > 1 && count < 256) {
        out.WriteByte(kObjectNullMultiple256);
        out.WriteByte(static_cast<std::uint8_t>(count));
    } else if (count >= 256) {
        out.WriteByte(kObjectNullMultiple);
        out.WriteInt32(count);
    }
}

template <typename T>
std::string SenterlizePrimitive(const std::vector<T>& list, ElementKind kind,
                                std::uint8_t primitive) {
    StreamWriter out;
    WriteListRecords(out, kind, list.size());
    // The array is written at its capacity, not at the list's size. Five integers make an array of
    // 8 slots, 32 bytes, of which the last 12 are zero; _size tells a reader to take five.
    const std::int32_t capacity = ListCapacity(list.size());
    out.WriteByte(kArraySinglePrimitive);
    out.WriteInt32(kItemsId);
    out.WriteInt32(capacity);
    out.WriteByte(primitive);
    // BinaryFormatter copies primitive arrays out in chunks of 4096 bytes, one write each.
    constexpr std::size_t kChunkElements = 4096 / 4;
    std::vector<std::uint8_t> chunk;
    // A chunk holds 1024 elements. A list of 1500 has capacity 2048 and goes out in two writes of
    // 4096 bytes, and the size of each write feeds the buffer's growth.
    for (std::size_t at = 0; at < static_cast<std::size_t>(capacity); at += kChunkElements) {
        const std::size_t count = std::min(kChunkElements, static_cast<std::size_t>(capacity) - at);
        // Zeroes the whole chunk first, so the slots past the end of the list need no writing of
        // their own.
        chunk.assign(count * 4, 0);
        for (std::size_t i = 0; i < count && at + i < list.size(); ++i) {
            // Takes the element's 32 bits unchanged, so floats keep their exact pattern; T has to
            // be four bytes wide.
            const auto bits = std::bit_cast<std::uint32_t>(list[at + i]);
            for (int b = 0; b < 4; ++b) {
                chunk[i * 4 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
            }
        }
        out.WriteBlock(chunk.data(), chunk.size());
    }
    return Finish(out);
}

// Bounds-checked view of the decoded stream; every read reports whether the bytes exist.
class StreamReader {
public:
    // Keeps a view and no copy, so the bytes must outlive the reader.
    explicit StreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Cannot wrap below zero, because at_ moves forward only after a check that the bytes are
    // there.
    std::size_t Remaining() const { return bytes_.size() - at_; }

    bool ReadByte(std::uint8_t& value) {
        if (Remaining() < 1) return false;
        value = bytes_[at_++];
        return true;
    }

    bool ReadUInt32(std::uint32_t& value) {
        // The check comes before any byte is touched, so a failed read leaves both the position
        // and the value unchanged.
        if (Remaining() < 4) return false;
        value = static_cast<std::uint32_t>(bytes_[at_]) |
                static_cast<std::uint32_t>(bytes_[at_ + 1]) << 8 |
                static_cast<std::uint32_t>(bytes_[at_ + 2]) << 16 |
                static_cast<std::uint32_t>(bytes_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }

    bool ReadInt32(std::int32_t& value) {
        std::uint32_t bits = 0;
        if (!ReadUInt32(bits)) return false;
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    // A length-prefixed string; the prefix is at most five 7-bit groups and must not be
    // negative as a 32-bit integer.
    ListTextFault ReadString(std::string& value) {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t part = 0;
            if (!ReadByte(part)) return ListTextFault::Truncated;
            // At shift 28 only three bits still fit a non-negative 32-bit integer. A continuation
            // bit also makes the byte larger than 7, so this test ends the loop after five bytes
            // at the latest.
            if (shift == 28 && part > 0x07) return ListTextFault::BadSize;
            // Undoes WriteString's grouping: AC 02 gives 44 plus 2 times 128, which is 300.
            length |= static_cast<std::uint32_t>(part & 0x7F) << shift;
            if ((part & 0x80) == 0) break;
        }
        // Compared with what is left before anything is copied, so a huge length in a short stream
        // allocates nothing.
        if (length > Remaining()) return ListTextFault::LengthPastBuffer;
        value.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return ListTextFault::None;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Fault of a record type byte that is not the one the stream must have at this point.
ListTextFault Misplaced(std::uint8_t type) {
    return IsKnownRecord(type) ? ListTextFault::UnexpectedRecord : ListTextFault::UnknownRecord;
}

// "System.Collections.Generic.List`1[[<element>, mscorlib<, version details>]]"; other
// runtimes write other mscorlib versions, which name the same types.
std::optional<ElementKind> ParseListClass(std::string_view name) {
    // The prefix ends in opening brackets, so the closing pair must lie after it and the two
    // characters removed below exist.
    if (!name.starts_with(kListPrefix) || !name.ends_with("]]")) return std::nullopt;
    std::string_view inner = name.substr(kListPrefix.size());
    inner.remove_suffix(2);
    for (ElementKind kind : {ElementKind::String, ElementKind::Int, ElementKind::Float}) {
        std::string_view rest = inner;
        if (!rest.starts_with(ElementTypeName(kind))) continue;
        rest.remove_prefix(ElementTypeName(kind).size());
        if (!rest.starts_with(", mscorlib")) return std::nullopt;
        rest.remove_prefix(std::string_view(", mscorlib").size());
        // After the assembly name the text must end or go on with a comma and a space; a longer
        // name that merely begins with mscorlib is refused.
        if (!rest.empty() && !rest.starts_with(", ")) return std::nullopt;
        // A bracket here would mean the name holds more than one plain element type.
        if (rest.find_first_of("[]") != std::string_view::npos) return std::nullopt;
        return kind;
    }
    return std::nullopt;
}

// Reads one stream once: the position is never set back, and Read moves the finished list out.
// Only the list that matches kind_ is filled. usedIds_ and stringsById_ carry the object ids from
// record to record.
class ListStreamReader {
public:
    explicit ListStreamReader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    std::optional<ListTextValue> Read(ListTextFault& fault) {
        fault = ReadAll();
        if (fault != ListTextFault::None) return std::nullopt;
        switch (kind_) {
            case ElementKind::String:
                return ListTextValue(std::move(strings_));
            case ElementKind::Int:
                return ListTextValue(std::move(ints_));
            case ElementKind::Float:
                return ListTextValue(std::move(floats_));
        }
        return std::nullopt;
    }

private:
    ListTextFault ReadAll() {
        if (ListTextFault f = ReadHeader(); f != ListTextFault::None) return f;
        if (ListTextFault f = ReadListClass(); f != ListTextFault::None) return f;
        bool haveArray = false;
        for (;;) {
            std::uint8_t type = 0;
            if (!in_.ReadByte(type)) return ListTextFault::Truncated;
            if (type == kMessageEnd) break;
            // After the array only the end record may come, so a second array is refused even when
            // its type would match.
            if (haveArray) return Misplaced(type);
            ListTextFault f = ListTextFault::None;
            // The array record has to fit the element type named by the class, which is why
            // ReadListClass runs before this loop.
            if (type == kArraySingleString && kind_ == ElementKind::String) {
                f = ReadStringArray();
            } else if (type == kArraySinglePrimitive && kind_ != ElementKind::String) {
                f = ReadPrimitiveArray();
            } else {
                return Misplaced(type);
            }
            if (f != ListTextFault::None) return f;
            haveArray = true;
        }
        // Whatever follows the end record is the unused rest of the sender's buffer.
        return haveArray ? ListTextFault::None : ListTextFault::MissingArray;
    }

    // Keeps the root id for ReadListClass, which requires the list to be that root object. The
    // header id is read to move past it but is not compared with anything.
    ListTextFault ReadHeader() {
        std::uint8_t type = 0;
        if (!in_.ReadByte(type)) return ListTextFault::Truncated;
        if (type != kSerializedStreamHeader) return ListTextFault::BadHeader;
        std::int32_t headerId = 0;
        std::int32_t major = 0;
        std::int32_t minor = 0;
        if (!in_.ReadInt32(rootId_) || !in_.ReadInt32(headerId) || !in_.ReadInt32(major) ||
            !in_.ReadInt32(minor)) {
            return ListTextFault::Truncated;
        }
        if (major != 1 || minor != 0) return ListTextFault::BadHeader;
        return ListTextFault::None;
    }

    ListTextFault ReadListClass() {
        std::uint8_t type = 0;
        if (!in_.ReadByte(type)) return ListTextFault::Truncated;
        if (type != kSystemClassWithMembersAndTypes) {
            // A known record of another type is reported as some other object rather than as
            // garbage.
            return IsKnownRecord(type) ? ListTextFault::NotAList : ListTextFault::UnknownRecord;
        }
        std::int32_t listId = 0;
        if (!in_.ReadInt32(listId)) return ListTextFault::Truncated;
        std::string name;
        if (ListTextFault f = in_.ReadString(name); f != ListTextFault::None) return f;
        const std::optional<ElementKind> kind = ParseListClass(name);
        if (!kind) return ListTextFault::NotAList;
        kind_ = *kind;
        // The list must be the object the header named as root, and 0 does not count as an id.
        if (listId != rootId_ || listId == 0) return ListTextFault::BadObjectId;

        std::int32_t memberCount = 0;
        if (!in_.ReadInt32(memberCount)) return ListTextFault::Truncated;
        if (memberCount != 3) return ListTextFault::BadMembers;
        // Member slots by name, in the order the stream lists them.
        enum Member { kItems, kSize, kVersion };
        std::array<Member, 3> order{};
        std::array<bool, 3> seen{};
        for (Member& member : order) {
            std::string memberName;
            if (ListTextFault f = in_.ReadString(memberName); f != ListTextFault::None) return f;
            if (memberName == "_items") {
                member = kItems;
            } else if (memberName == "_size") {
                member = kSize;
            } else if (memberName == "_version") {
                member = kVersion;
            } else {
                return ListTextFault::BadMembers;
            }
            // Three slots, three accepted names and no repeats mean that each member occurs
            // exactly once, so the loop over the values below sets both itemsId_ and size_.
            if (seen[member]) return ListTextFault::BadMembers;
            seen[member] = true;
        }
        std::array<std::uint8_t, 3> binaryTypes{};
        for (std::uint8_t& binaryType : binaryTypes) {
            if (!in_.ReadByte(binaryType)) return ListTextFault::Truncated;
        }
        // Checks the types in the stream's own member order, reading the extra bytes along the
        // way. For a float list ordered _size, _items, _version the types must be 0 7 0 and the
        // extra bytes 8 11 8.
        for (std::size_t i = 0; i < 3; ++i) {
            const bool wantArray = order[i] == kItems;
            const std::uint8_t wantType =
                !wantArray ? kPrimitive
                           : (kind_ == ElementKind::String ? kStringArray : kPrimitiveArray);
            if (binaryTypes[i] != wantType) return ListTextFault::BadMembers;
            // No extra byte exists for a string array; reading one would shift everything that
            // follows.
            if (wantType == kStringArray) continue;
            std::uint8_t primitive = 0;
            if (!in_.ReadByte(primitive)) return ListTextFault::Truncated;
            const std::uint8_t wantPrimitive =
                wantArray && kind_ == ElementKind::Float ? kPrimitiveSingle : kPrimitiveInt32;
            if (primitive != wantPrimitive) return ListTextFault::BadMembers;
        }

        for (Member member : order) {
            if (member == kItems) {
                std::uint8_t valueType = 0;
                if (!in_.ReadByte(valueType)) return ListTextFault::Truncated;
                // The array must be given by reference; a null or an array placed inline is
                // refused.
                if (valueType != kMemberReference) return Misplaced(valueType);
                if (!in_.ReadInt32(itemsId_)) return ListTextFault::Truncated;
                if (itemsId_ == 0 || itemsId_ == listId) return ListTextFault::BadObjectId;
                // Reserves the ids of the array and the list, so that no string can later claim
                // either of them.
                usedIds_.insert(itemsId_);
                usedIds_.insert(listId);
            } else {
                std::int32_t value = 0;
                if (!in_.ReadInt32(value)) return ListTextFault::Truncated;
                // The value of _version is read to move past it and then dropped.
                if (member == kSize) size_ = value;
            }
        }
        // Tested after the loop because _size may come in any of the three places.
        if (size_ < 0 || size_ > kMaxListTextElements) return ListTextFault::BadSize;
        return ListTextFault::None;
    }

    // Shared start of both array kinds. The id must be the one _items referred to, and the length
    // is the capacity, so it may exceed _size: size 5 with length 8 passes, size 5 with length 4
    // is SizeBeyondArray.
    ListTextFault ReadArrayStart(std::int32_t& length) {
        std::int32_t id = 0;
        if (!in_.ReadInt32(id) || !in_.ReadInt32(length)) return ListTextFault::Truncated;
        if (id != itemsId_) return ListTextFault::BadObjectId;
        if (length < 0 || length > kMaxListTextElements) return ListTextFault::BadSize;
        if (size_ > length) return ListTextFault::SizeBeyondArray;
        return ListTextFault::None;
    }

    ListTextFault ReadPrimitiveArray() {
        std::int32_t length = 0;
        if (ListTextFault f = ReadArrayStart(length); f != ListTextFault::None) return f;
        std::uint8_t primitive = 0;
        if (!in_.ReadByte(primitive)) return ListTextFault::Truncated;
        if (primitive != (kind_ == ElementKind::Float ? kPrimitiveSingle : kPrimitiveInt32)) {
            return ListTextFault::UnexpectedRecord;
        }
        // Checks the whole array at once, so the reads in the loop below cannot fail and their
        // results need no test. Widening the length first keeps the product from overflowing 32
        // bits.
        if (static_cast<std::size_t>(length) * 4 > in_.Remaining()) {
            return ListTextFault::LengthPastBuffer;
        }
        for (std::int32_t i = 0; i < length; ++i) {
            std::uint32_t bits = 0;
            in_.ReadUInt32(bits);
            // Slots past _size are still read, which leaves the position at the next record, but
            // their values are not kept.
            if (i >= size_) continue;
            if (kind_ == ElementKind::Float) {
                floats_.push_back(std::bit_cast<float>(bits));
            } else {
                ints_.push_back(static_cast<std::int32_t>(bits));
            }
        }
        return ListTextFault::None;
    }

    ListTextFault ReadStringArray() {
        std::int32_t length = 0;
        if (ListTextFault f = ReadArrayStart(length); f != ListTextFault::None) return f;
        // Counts array slots, including those past _size, because the records must fill the whole
        // capacity and not just the list.
        std::int32_t filled = 0;
        const auto add = [&](const std::optional<std::string>& value, std::int32_t count) {
            // Keeps the part of the run that lies below _size. With size 5, four slots filled and
            // a run of four nulls, one null is kept and filled becomes 8; once filled has passed
            // size_, the clamp gives 0.
            const std::int32_t keep = std::clamp(size_ - filled, 0, count);
            strings_.insert(strings_.end(), static_cast<std::size_t>(keep), value);
            filled += count;
        };
        while (filled < length) {
            std::uint8_t type = 0;
            if (!in_.ReadByte(type)) return ListTextFault::Truncated;
            switch (type) {
                case kBinaryObjectString: {
                    std::int32_t id = 0;
                    if (!in_.ReadInt32(id)) return ListTextFault::Truncated;
                    std::string value;
                    if (ListTextFault f = in_.ReadString(value); f != ListTextFault::None) {
                        return f;
                    }
                    // A string must bring an id that is not yet in use by the list, the array or
                    // an earlier string.
                    if (id == 0 || usedIds_.contains(id)) return ListTextFault::BadObjectId;
                    usedIds_.insert(id);
                    // Stores a copy first, because the next line moves the text into the map. The
                    // id is recorded even for a slot past _size, so later references to it still
                    // resolve.
                    add(value, 1);
                    stringsById_.emplace(id, std::move(value));
                    break;
                }
                case kMemberReference: {
                    std::int32_t id = 0;
                    if (!in_.ReadInt32(id)) return ListTextFault::Truncated;
                    const auto found = stringsById_.find(id);
                    // References work backwards only: the string must already have been read in
                    // this array.
                    if (found == stringsById_.end()) return ListTextFault::BadObjectId;
                    add(found->second, 1);
                    break;
                }
                case kObjectNull:
                    add(std::nullopt, 1);
                    break;
                case kObjectNullMultiple256:
                case kObjectNullMultiple: {
                    std::int32_t count = 0;
                    if (type == kObjectNullMultiple256) {
                        std::uint8_t shortCount = 0;
                        if (!in_.ReadByte(shortCount)) return ListTextFault::Truncated;
                        count = shortCount;
                    } else if (!in_.ReadInt32(count)) {
                        return ListTextFault::Truncated;
                    }
                    if (count <= 0) return ListTextFault::BadSize;
                    // Subtracting on this side keeps the test free of overflow, which filled +
                    // count could cause with a large count.
                    if (count > length - filled) return ListTextFault::CountPastArray;
                    add(std::nullopt, count);
                    break;
                }
                default:
                    return Misplaced(type);
            }
        }
        return ListTextFault::None;
    }

    StreamReader in_;
    std::int32_t rootId_ = 0;
    std::int32_t itemsId_ = 0;
    std::int32_t size_ = 0;
    ElementKind kind_ = ElementKind::String;
    std::unordered_set<std::int32_t> usedIds_;
    std::unordered_map<std::int32_t, std::string> stringsById_;
    StringList strings_;
    IntList ints_;
    FloatList floats_;
};

// A character's index is its six-bit value: EncodeBase64 indexes the text and DecodeBase64
// searches it.
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string SenterlizeList(const std::vector<std::string>& list) {
    // Every element becomes a present value, so an empty string is written as a string and not as
    // a null.
    return SenterlizeList(StringList(list.begin(), list.end()));
}

std::string SenterlizeList(const StringList& list) {
    StreamWriter out;
    WriteListRecords(out, ElementKind::String, list.size());
    const std::int32_t capacity = ListCapacity(list.size());
    out.WriteByte(kArraySingleString);
    out.WriteInt32(kItemsId);
    out.WriteInt32(capacity);
    // Equal strings count as one object, as literals are. BinaryFormatter's id counter moves
    // on at every string that is not the one just written, even when it finds the string
    // written before and only refers to it.
    std::unordered_map<std::string, std::int32_t> written;
    // Points into the caller's list, which does not change during the loop. A null in between does
    // not reset it, so equal strings on both sides of a null still count as a direct repeat.
    const std::string* previous = nullptr;
    std::int32_t previousId = 0;
    std::int32_t counter = kItemsId + 1;
    std::int32_t nulls = 0;
    for (const std::optional<std::string>& element : list) {
        if (!element) {
            ++nulls;
            continue;
        }
        // Nulls are gathered while the loop runs and written as one record just before the next
        // string.
        WriteNullRun(out, nulls);
        nulls = 0;
        if (previous == nullptr || *previous != *element) {
            previous = &*element;
            // The counter moves on whether or not the string is new. For a, b, a, c the ids are 3
            // and 4, then a reference to 3 that uses up 5, and c gets 6.
            const auto [found, added] = written.try_emplace(*element, counter++);
            previousId = found->second;
            if (added) {
                out.WriteByte(kBinaryObjectString);
                out.WriteInt32(previousId);
                out.WriteString(*element);
                continue;
            }
        }
        // Reached for a direct repeat and for a string found further back; in both cases
        // previousId is the id under which the text was first written.
        out.WriteByte(kMemberReference);
        out.WriteInt32(previousId);
    }
    // Joins the nulls at the list's end with the unused slots of the capacity. Five elements of
    // which the last is null give 1 + 8 - 5, one run of 4.
    WriteNullRun(out, nulls + capacity - static_cast<std::int32_t>(list.size()));
    return Finish(out);
}

std::string SenterlizeList(const IntList& list) {
    return SenterlizePrimitive(list, ElementKind::Int, kPrimitiveInt32);
}

std::string SenterlizeList(const FloatList& list) {
    return SenterlizePrimitive(list, ElementKind::Float, kPrimitiveSingle);
}

std::optional<ListTextValue> DesenterlizeList(std::string_view text, ListTextFault* fault) {
    const std::optional<std::vector<std::uint8_t>> bytes = DecodeBase64(text);
    if (!bytes) {
        // The fault pointer may be null when the caller only needs to know whether there is a
        // list.
        if (fault) *fault = ListTextFault::NotBase64;
        return std::nullopt;
    }
    return ReadListStream(*bytes, fault);
}

std::optional<ListTextValue> ReadListStream(std::span<const std::uint8_t> bytes,
                                            ListTextFault* fault) {
    ListTextFault result = ListTextFault::None;
    std::optional<ListTextValue> list = ListStreamReader(bytes).Read(result);
    // Also set on success, to None, so an old value in the caller's variable does not remain.
    if (fault) *fault = result;
    return list;
}

// The views point at string literals and stay valid for the whole run. The return after the switch
// answers for values that match no enumerator.
std::string_view ListTextFaultText(ListTextFault fault) {
    switch (fault) {
        case ListTextFault::None:
            return "no fault";
        case ListTextFault::NotBase64:
            return "not Base64: the text is not standard Base64";
        case ListTextFault::Truncated:
            return "truncated: the stream ends before its end record";
        case ListTextFault::BadHeader:
            return "bad header: no stream header record of format version 1.0";
        case ListTextFault::UnknownRecord:
            return "unknown record: a record type byte is unknown";
        case ListTextFault::UnexpectedRecord:
            return "unexpected record: a record does not belong at its place in a list stream";
        case ListTextFault::NotAList:
            return "not a list: the object is not a list of strings, integers or floats";
        case ListTextFault::BadMembers:
            return "bad members: the list's members are not _items, _size and _version";
        case ListTextFault::BadSize:
            return "bad size: a size, length or count is negative or absurdly large";
        case ListTextFault::LengthPastBuffer:
            return "length past buffer: a string or array runs past the end of the buffer";
        case ListTextFault::CountPastArray:
            return "count past array: more elements than the element array holds";
        case ListTextFault::SizeBeyondArray:
            return "size beyond array: _size is larger than the element array";
        case ListTextFault::BadObjectId:
            return "bad object id: an object id is reused or refers to no earlier object";
        case ListTextFault::MissingArray:
            return "missing array: the stream ends without the element array";
    }
    return "unknown fault";
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Four characters for each started group of three bytes: 10 bytes need 16.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
        // Takes the 24 bits from the top in steps of six, so the bytes 1 2 3 become AQID.
        for (int shift = 18; shift >= 0; shift -= 6) text += kBase64Alphabet[(group >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - at;
    // One byte left over gives two characters and two equals signs, two bytes give three
    // characters and one sign. The single byte 4D in hex becomes TQ==.
    if (rest > 0) {
        std::uint32_t group = static_cast<std::uint32_t>(bytes[at]) << 16;
        if (rest == 2) group |= static_cast<std::uint32_t>(bytes[at + 1]) << 8;
        text += kBase64Alphabet[(group >> 18) & 63];
        text += kBase64Alphabet[(group >> 12) & 63];
        text += rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    // Besides refusing uneven text, this guarantees at least four characters when the text is not
    // empty, which the look at the last two below relies on. Empty text decodes to no bytes and is
    // not an error here.
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = text[at + i];
            std::uint32_t value = 0;
            // Only the counted signs at the very end are skipped. An equals sign elsewhere is not
            // in the alphabet and makes the text invalid, as do spaces and line breaks.
            if (last && i >= 4 - padding) {
                value = 0;  // checked to be '=' by the padding count
            } else {
                const std::size_t found = kBase64Alphabet.find(c);
                if (found == std::string_view::npos) return std::nullopt;
                value = static_cast<std::uint32_t>(found);
            }
            group = group << 6 | value;
        }
        // The last group gives one byte less for each padding sign, so TQ== yields a single byte.
        const std::size_t count = last ? 3 - padding : 3;
        for (std::size_t i = 0; i < count; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * i)));
        }
    }
    return bytes;
}

}  // namespace tp
