/*
 * Reads a turret button's price from the label itself and recolours that label as the coins
 * change. Start must run first: it caches the game mode and the Text, keeps the colour found there
 * and parses the price. Update does nothing while either reference is empty.
 */
#include "construction/UpdatePriceColor.h"

#include "match/GameMode.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

#include <charconv>

namespace game {

void UpdatePriceColor::Start() {
    tdgm = GameMode::InstanceAs<TurretDefenseGameMode>();
    label = GetComponent<td::Text>();
    if (!tdgm) td::Debug::LogError("No TurretDefenseGameMode");
    td::Text* text = label.Get();
    if (!text) {
        td::Debug::Logf(td::LogLevel::Error, "UpdatePriceColor '{}' has no Text on its entity",
                        entity().Path());
        return;
    }
    coveredColor = text->color;
    const char* end = text->text.data() + text->text.size();
    // A failed parse leaves `price` at 0, so the label then counts as covered at any balance from
    // 0 up.
    if (std::from_chars(text->text.data(), end, price).ec != std::errc{})
        td::Debug::Logf(td::LogLevel::Error, "Price label '{}' reads '{}', not a number of coins",
                        entity().Path(), text->text);
}

void UpdatePriceColor::Update() {
    const TurretDefenseGameMode* gameMode = tdgm.Get();
    td::Text* text = label.Get();
    if (!gameMode || !text) return;
    // Equality counts as covered: 100 coins pay a price of 100.
    ShowPrice(*text, shortMark.Get(), gameMode->coins >= price, coveredColor, shortColor);
}

void UpdatePriceColor::ShowPrice(td::Text& label, td::Entity* mark, bool covered, td::Color coveredColor,
                                 td::Color short_) {
    label.color = covered ? coveredColor : short_;
    // SetActive runs only when the mark's state has to flip.
    if (mark && mark->activeSelf() == covered) mark->SetActive(!covered);
}

void UpdatePriceColor::Register(td::Registry& registry) {
    registry.Component<UpdatePriceColor>("UpdatePriceColor")
        .Field("shortColor", &UpdatePriceColor::shortColor)
        .Field("shortMark", &UpdatePriceColor::shortMark)
        .Property("price", &UpdatePriceColor::Price);
}

}  // namespace game
