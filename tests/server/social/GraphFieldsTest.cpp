/*
 * Parses each field list with ParseGraphFields, prints the resulting tree back as text through
 * Show and compares it with the expected text, so both ways of nesting, .fields(...) and braces,
 * end in one spelling. A row without an expected tree must be refused.
 */
#include <gtest/gtest.h>

#include "server/social/GraphFields.h"

namespace tp::social::test {
namespace {

// The tree as text: "a,b(c,d)".
std::string Show(const std::vector<GraphField>& fields) {
    std::string out;
    for (const auto& f : fields) {
        if (!out.empty()) out += ',';
        out += f.name;
        // Recursion prints the nested list: friends{name, picture} becomes
        // "friends(name,picture)". A field with no children prints its bare name.
        if (!f.fields.empty()) out += "(" + Show(f.fields) + ")";
    }
    return out;
}

TEST(GraphFields, TheFormsTheGameSendsAndMalformedOnes) {
    const struct {
        const char* text;
        const char* tree;  // nullptr: refused
    } cases[] = {
        {"name,id", "name,id"},
        {"friends.fields(name,id,picture)", "friends(name,id,picture)"},
        {"id, friends{name, picture}", "id,friends(name,picture)"},
        {"friends.fields(name,friends.fields(id))", "friends(name,friends(id))"},
        {"", nullptr},
        {"name,", nullptr},
        {"friends.fields(name", nullptr},
        {"friends.fields(name))", nullptr},
        {"friends.limit(5)", nullptr},
        {"na-me", nullptr},
        {"a{b{c{d{e}}}}", nullptr},  // deeper than the graph goes
    };
    for (const auto& c : cases) {
        auto parsed = ParseGraphFields(c.text);
        if (!c.tree) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        // It must stop here on failure, since the next check dereferences the result.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(Show(*parsed), c.tree) << c.text;
    }
}

}  // namespace
}  // namespace tp::social::test
