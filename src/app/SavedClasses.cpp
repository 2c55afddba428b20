#include "app/SavedClasses.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>

namespace game::saved {
namespace {

using td::nrbf::ClassObject;
using td::nrbf::SaveGraph;
using td::nrbf::TypeSpec;
using td::nrbf::Value;

// A progress file is played on as it is: its lengths and indices must fit the game.
bool CheckWorld(const WorldProgress& world, const ClassObject&, SaveGraph& save) {
    if (world.levels.size() != WorldProgress::kLevelCount) {
        save.Fail(
            fmt::format("a world has {} levels, not {}", world.levels.size(), WorldProgress::kLevelCount));
        return false;
    }
    if (world.currentLevelIndex < 0 || world.currentLevelIndex >= WorldProgress::kLevelCount) {
        save.Fail(fmt::format("a world's current level index {} is out of range", world.currentLevelIndex));
        return false;
    }
    return true;
}

// The game indexes the frontier directly; a file whose frontier lies outside its worlds cannot be
// played on.
bool CheckProgress(const GameProgess& progress, const ClassObject&, SaveGraph& save) {
    if (progress.currentWorldIndex < 0 ||
        static_cast<std::size_t>(progress.currentWorldIndex) >= progress.worlds.size()) {
        save.Fail(fmt::format("the current world index {} is out of range", progress.currentWorldIndex));
        return false;
    }
    return true;
}

// The values a stored power-up may hold: one of the four turret families, a multiplier that makes
// sense as a damage factor and a duration the timing arithmetic holds with room to spare. A file
// with anything else is refused as a whole, as a damaged one is.
constexpr std::int32_t kMaxDurationInMinutes = 1'000'000;

bool IsTurretFamily(PUType type) {
    return type == PUType::MachineGunDamage || type == PUType::MissileLauncherDamage ||
           type == PUType::AntiAirDamage || type == PUType::LaserDamage;
}

constexpr std::string_view kTypeMember = "<Type>k__BackingField";
constexpr std::string_view kMultiplierMember = "<Multiplier>k__BackingField";
constexpr std::string_view kDurationMember = "<DurationInMinutes>k__BackingField";
constexpr std::string_view kItemsMember = "_items";
constexpr std::string_view kSizeMember = "_size";

// The capacity the platform's list has grown to for `count` elements: none, then 4, doubling.
std::size_t ListCapacity(std::size_t count) {
    return count == 0 ? 0 : std::max<std::size_t>(4, std::bit_ceil(count));
}

}  // namespace

const SavedClass<LevelProgress>& Tables::Level() {
    static const SavedClass<LevelProgress> table{
        .name = "LevelProgress",
        .members = {Primitive<&LevelProgress::score>("score"),
                    Primitive<&LevelProgress::completed_>("<Completed>k__BackingField"),
                    Primitive<&LevelProgress::unlocked_>("<Unlocked>k__BackingField")}};
    return table;
}

const SavedClass<WorldProgress>& Tables::World() {
    static const SavedClass<WorldProgress> table{
        .name = "WorldProgress",
        .members = {ObjectArray<&WorldProgress::levels, &Tables::Level>("levels"),
                    Primitive<&WorldProgress::currentLevelIndex>("currentLevelIndex"),
                    Primitive<&WorldProgress::completed_>("<Completed>k__BackingField")},
        .check = &CheckWorld};
    return table;
}

const SavedClass<GameProgess>& Tables::Progress() {
    static const SavedClass<GameProgess> table{
        .name = "GameProgess",
        .members = {ObjectArray<&GameProgess::worlds, &Tables::World>("worlds"),
                    Primitive<&GameProgess::currentWorldIndex>("currentWorldIndex")},
        .check = &CheckProgress};
    return table;
}

const SavedClass<PowerUpType>& Tables::Type() {
    static const SavedClass<PowerUpType> table{
        .name = "PowerUp+PUType", .members = {Primitive<&PowerUpType::value>("value__")}, .inlined = true};
    return table;
}

const SavedClass<game::PowerUp>& Tables::Entry() {
    // The type is stored as the enumeration's object; another writer may store its number alone.
    const SavedMember<game::PowerUp> type{
        kTypeMember, [] { return Type().Type(); },
        [](const game::PowerUp& powerUp, GraphWriter& out) {
            return Value{out.Object(Type(), PowerUpType{static_cast<std::int32_t>(powerUp.type_)})};
        },
        [](game::PowerUp& powerUp, const ClassObject& stored, std::string_view member, SaveGraph& save) {
            const Value* value = save.Member(stored, member);
            if (value == nullptr) return false;
            if (const auto* number = std::get_if<std::int32_t>(value)) {
                powerUp.type_ = static_cast<PUType>(*number);
                return true;
            }
            const ClassObject* object =
                save.ClassAt(*value, Type().name, fmt::format("member '{}' of {}", member, stored.name));
            if (object == nullptr) return false;
            const std::optional<PowerUpType> read = ReadObject(save, *object, Type());
            if (read) powerUp.type_ = static_cast<PUType>(read->value);
            return read.has_value();
        }};
    // One string object per shared name text: an active copy refers to its catalogue entry's.
    const SavedMember<game::PowerUp> name{
        "<Name>k__BackingField", [] { return TypeSpec::String(); },
        [](const game::PowerUp& powerUp, GraphWriter& out) { return Value{out.Text(powerUp.name_)}; },
        [](game::PowerUp& powerUp, const ClassObject& stored, std::string_view member, SaveGraph& save) {
            auto text = save.Text(stored, member);
            if (text) powerUp.name_ = std::move(*text);
            return text.has_value();
        }};
    static const SavedClass<game::PowerUp> table{
        .name = "PowerUp",
        .members = {type, name, Primitive<&game::PowerUp::durationInMinutes_>(kDurationMember),
                    Primitive<&game::PowerUp::multiplier_>(kMultiplierMember),
                    Primitive<&game::PowerUp::lastActivationTimeInSeconds_>(
                        "<LastActivationTimeInSeconds>k__BackingField")},
        .check = [](const game::PowerUp& powerUp, const ClassObject& stored, SaveGraph& save) {
            if (!IsTurretFamily(powerUp.Type())) {
                save.Fail(stored, kTypeMember,
                          fmt::format("is {}, not one of the four turret families (1 to 4)",
                                      static_cast<std::int32_t>(powerUp.Type())));
                return false;
            }
            if (!std::isfinite(powerUp.Multiplier()) || powerUp.Multiplier() <= 0) {
                save.Fail(stored, kMultiplierMember,
                          fmt::format("is {}, not a finite number above 0", powerUp.Multiplier()));
                return false;
            }
            if (powerUp.DurationInMinutes() < 0 || powerUp.DurationInMinutes() > kMaxDurationInMinutes) {
                save.Fail(stored, kDurationMember,
                          fmt::format("is {}, not from 0 to {} minutes", powerUp.DurationInMinutes(),
                                      kMaxDurationInMinutes));
                return false;
            }
            return true;
        }};
    return table;
}

const SavedClass<std::vector<game::PowerUp>>& Tables::PowerUpList() {
    using List = std::vector<game::PowerUp>;
    // The items array has the list's capacity; the elements beyond its size are spare room.
    const SavedMember<List> items{
        kItemsMember, [] { return TypeSpec::Class(ArrayOf(Entry().name), std::string(kLibrary)); },
        [](const List& list, GraphWriter& out) {
            return Value{out.Array(Entry(), list, ListCapacity(list.size()))};
        },
        [](List& list, const ClassObject& stored, std::string_view member, SaveGraph& save) {
            const auto size = save.Primitive<std::int32_t>(stored, kSizeMember);
            if (!size) return false;
            if (*size < 0) {
                save.Fail(stored, kSizeMember, fmt::format("is negative ({})", *size));
                return false;
            }
            auto read = ReadArray(save, stored, member, Entry(), static_cast<std::size_t>(*size));
            if (read) list = std::move(*read);
            return read.has_value();
        }};
    const SavedMember<List> size{
        kSizeMember, [] { return TypeSpec::Primitive(td::nrbf::PrimitiveType::Int32); },
        [](const List& list, GraphWriter&) { return Value{static_cast<std::int32_t>(list.size())}; },
        // Read with the items.
        [](List&, const ClassObject&, std::string_view, SaveGraph&) { return true; }};
    // The list's change counter means nothing to the game and is not read; a list filled by
    // appending has counted one change per element.
    const SavedMember<List> version{
        "_version", size.type, size.write,
        [](List&, const ClassObject&, std::string_view, SaveGraph&) { return true; }};
    static const SavedClass<List> table{
        .name = fmt::format("System.Collections.Generic.List`1[[{}, {}]]", Entry().name, kLibrary),
        .members = {items, size, version},
        .system = true,
        .noun = "list"};
    return table;
}

const SavedClass<PowerUps>& Tables::Controller() {
    static const SavedClass<PowerUps> table{
        .name = "PowerUpsController",
        .members = {
            ObjectMember<&PowerUps::available, &Tables::PowerUpList>("<AvailablePowerUps>k__BackingField"),
            ObjectMember<&PowerUps::active, &Tables::PowerUpList>("<ActivePowerUps>k__BackingField")}};
    return table;
}

std::vector<std::string> Tables::ClassNames() {
    return {Progress().name, World().name,       Level().name, Controller().name,
            Entry().name,    PowerUpList().name, Type().name};
}

}  // namespace game::saved
