// libFuzzer target for the list text reader: any bytes, read as a stream and as a text, must
// give a list or a fault, never a crash or an out-of-bounds read; every list read must come
// back unchanged through the writer.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/ListText.h"

namespace {

bool SameElements(const tp::ListTextValue& a, const tp::ListTextValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* floats = std::get_if<tp::FloatList>(&a)) {
        const auto& other = std::get<tp::FloatList>(b);
        if (floats->size() != other.size()) return false;
        for (std::size_t i = 0; i < floats->size(); ++i) {
            if (std::bit_cast<std::uint32_t>((*floats)[i]) !=
                std::bit_cast<std::uint32_t>(other[i])) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

void Check(const std::optional<tp::ListTextValue>& list, tp::ListTextFault fault) {
    if (list.has_value() != (fault == tp::ListTextFault::None)) std::abort();
    if (!list) return;
    const std::string text =
        std::visit([](const auto& elements) { return tp::SenterlizeList(elements); }, *list);
    const std::optional<tp::ListTextValue> again = tp::DesenterlizeList(text);
    if (!again || !SameElements(*list, *again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tp::ListTextFault fault = tp::ListTextFault::None;
    Check(tp::ReadListStream({data, size}, &fault), fault);
    fault = tp::ListTextFault::None;
    Check(tp::DesenterlizeList({reinterpret_cast<const char*>(data), size}, &fault), fault);
    return 0;
}
