#pragma once

#include <string>
#include <vector>

namespace engine {

// One thing wrong with the content: the file, the object path inside it (names joined by '/'),
// the field (with list positions, "states[1].clip"), and what is wrong.
struct ContentProblem {
    std::string file;
    std::string object;
    std::string field;
    std::string message;

    // "<file>: <object>: <field>: <message>", leaving out the parts that are empty.
    std::string Text() const;
};

using ContentProblems = std::vector<ContentProblem>;

}  // namespace engine
