#pragma once
// Where a session stands, in the words its recording keeps for a resume offer: the level in play
// and its round, "01-04 3/5". Empty outside a level and once the match has ended (won or lost): a
// session interrupted there has nothing to resume.

#include <optional>
#include <string>
#include <string_view>

namespace td {
class Engine;
}

namespace game {

struct SessionPlace {
    std::string level;  // the level scene's name, "01-04"
    int round = 0;      // from 1
    int rounds = 0;

    // The place of the session running in `engine`, as text; empty when there is nothing to resume.
    static std::string Of(td::Engine& engine);
    // A place read back from its text; none for text that is not one (empty included).
    static std::optional<SessionPlace> Parse(std::string_view text);
    std::string Text() const;
};

}  // namespace game
