// Writes the fuzz target's seed corpus: valid list streams (decoded) and list texts of each
// element type, so that mutation starts from well-formed records.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "online/ListText.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> texts = {
        tp::SenterlizeList(tp::StringList{"2", "5", "1", "0", "49"}),
        tp::SenterlizeList(tp::StringList{"a", "b", "a", std::nullopt, "", std::string(150, 'x')}),
        tp::SenterlizeList(tp::StringList(40)),
        tp::SenterlizeList(tp::IntList{12, 0, 7, 1, 4, 3, 5, 9}),
        tp::SenterlizeList(tp::IntList{}),
        tp::SenterlizeList(tp::FloatList{125000.0f, 3.0f, 1.0f, -2500.5f, 17.0f, 4.0f}),
    };
    int n = 0;
    for (const std::string& text : texts) {
        const std::string dir = argv[1];
        std::ofstream(dir + "/text_" + std::to_string(n), std::ios::binary) << text;
        const auto bytes = tp::DecodeBase64(text);
        std::ofstream stream(dir + "/stream_" + std::to_string(n), std::ios::binary);
        stream.write(reinterpret_cast<const char*>(bytes->data()),
                     static_cast<std::streamsize>(bytes->size()));
        ++n;
    }
    return 0;
}
