// The graph's `fields` parameter: "name,id", "friends.fields(name,id,picture)",
// "friends{name,id}" and the like, as a tree of field names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tp::social {

struct GraphField {
    std::string name;
    std::vector<GraphField> fields;  // asked of each element (friends), empty for the default
};

// Nothing when the text is malformed (unbalanced brackets, an empty name, an unknown
// modifier); nesting is limited to a few levels.
std::optional<std::vector<GraphField>> ParseGraphFields(const std::string& text);

}  // namespace tp::social
