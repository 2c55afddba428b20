#pragma once
// The text table of the user interface in the player's language: English, or Spanish for a device
// whose language is Spanish (in any region), unless the settings choose one. Built at boot; the
// application manager keeps it for the whole run, and the settings screen builds it again when
// the player picks another language.

#include <string>
#include <string_view>
#include <unordered_map>

namespace game {

class TranslationManager {
  public:
    // Builds the table for the language the game shows (Application::Language()).
    void Init();
    // Grows with every Init: labels that keep a text of the table take it again when it moves.
    int generation() const { return generation_; }

    // The text under `key`; null, with the missing key as an error in the debug log, when the
    // table has no such key. The caller stops there.
    const std::string* Get(std::string_view key) const;

    static bool IsSpanish(std::string_view languageCode) { return languageCode == "es"; }

    std::unordered_map<std::string, std::string> Translations;

  private:
    int generation_ = 0;
};

}  // namespace game
