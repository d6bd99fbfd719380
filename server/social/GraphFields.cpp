/*
 * A recursive descent parser over one string: List reads names separated by commas and calls
 * itself for a nested list, while the position i_ moves forward through the shared text. A failure
 * at any depth fails the whole parse, so no partial tree is returned.
 */
#include "server/social/GraphFields.h"

namespace tp::social {
namespace {

// The outer list is depth 0, so a{b{c{d}}} still passes and one more level is refused; this also
// bounds the recursion.
constexpr int kMaxDepth = 3;

bool NameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

class Parser {
public:
    explicit Parser(const std::string& t) : t_(t) {}

    // A list up to `close` (or the end when close is 0).
    bool List(std::vector<GraphField>& out, char close, int depth) {
        if (depth > kMaxDepth) return false;
        while (true) {
            GraphField f;
            Skip();
            while (i_ < t_.size() && NameChar(t_[i_])) f.name += t_[i_++];
            // Refuses an empty text, a trailing comma as in "a," and empty brackets as in "a{}".
            if (f.name.empty()) return false;
            Skip();
            if (Take('{')) {
                if (!List(f.fields, '}', depth + 1)) return false;
            } else if (t_.compare(i_, 8, ".fields(") == 0) {
                i_ += 8;
                if (!List(f.fields, ')', depth + 1)) return false;
            } else if (i_ < t_.size() && t_[i_] == '.') {
                return false;  // a modifier this graph does not know
            }
            out.push_back(std::move(f));
            Skip();
            if (Take(',')) continue;
            // The outer list must use up the whole text, so a stray bracket as in "a}" fails; a
            // nested one must end with its own bracket.
            if (close == 0) return i_ == t_.size();
            return Take(close);
        }
    }

private:
    void Skip() {
        while (i_ < t_.size() && t_[i_] == ' ') ++i_;
    }
    bool Take(char c) {
        if (i_ < t_.size() && t_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    const std::string& t_;
    size_t i_ = 0;
};

}  // namespace

std::optional<std::vector<GraphField>> ParseGraphFields(const std::string& text) {
    std::vector<GraphField> out;
    if (!Parser(text).List(out, 0, 0)) return std::nullopt;
    return out;
}

}  // namespace tp::social
