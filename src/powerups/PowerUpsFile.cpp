/*
 * Turns a power-ups controller into a graph of saved objects and back, and moves it through the
 * save file. Writing runs from Save through ToGraph, where one GraphBuilder adds names, entries
 * and lists from the bottom up, so that an object is in the graph before another refers to it.
 * Reading runs from Load through Read and Deserialize to ControllerFrom, whose helpers return
 * nothing at the first failure and leave the reason in the SaveGraph they share. A controller is
 * thus built only once both lists have passed their checks.
 */
#include "powerups/PowerUpsFile.h"

#include "app/SaveFile.h"
#include "app/SavedClasses.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/SaveGraph.h"
#include "platform/nrbf/Writer.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <unordered_map>

namespace game {
namespace {

using td::nrbf::ArrayObject;
using td::nrbf::ClassObject;
using td::nrbf::Graph;
using td::nrbf::Null;
using td::nrbf::ObjectRef;
using td::nrbf::PrimitiveType;
using td::nrbf::SaveGraph;
using td::nrbf::TypeSpec;
using td::nrbf::Value;

using SavedController = saved::PowerUpsController;
using SavedPowerUp = saved::PowerUp;
using SavedType = saved::PowerUpType;
using SavedList = saved::PowerUpList;

std::string Library() {
    return std::string(SaveFile::kLibrary);
}
TypeSpec Primitive(PrimitiveType type) {
    return TypeSpec::Primitive(type);
}

// The capacity the platform's list has grown to for `count` elements: none, then 4, doubling.
std::size_t ListCapacity(std::size_t count) {
    // Zero is handled apart because bit_ceil(0) is 1, which the minimum of 4 would turn into four
    // slots for an empty list. Otherwise 1 to 4 elements give 4, 5 give 8 and 9 give 16.
    return count == 0 ? 0 : std::max<std::size_t>(4, std::bit_ceil(count));
}

// Builds one graph for one controller. The references it hands out belong to graph_, and names_
// carries over from the first list to the second, so a builder must not be used for a second
// controller.
class GraphBuilder {
  public:
    // The catalogue is added before the running power-ups, so a shared name enters the graph with
    // its catalogue entry and the running copy finds it in names_.
    ObjectRef Controller(const PowerUpsController& powerUps) {
        const TypeSpec listType = TypeSpec::SystemClass(SaveFile::PowerUpListClass());
        const ObjectRef available = List(powerUps.AvailablePowerUps());
        const ObjectRef active = List(powerUps.ActivePowerUps());
        return graph_.Add(ClassObject{std::string(SavedController::kClass),
                                      Library(),
                                      {{std::string(SavedController::kAvailable), listType, available},
                                       {std::string(SavedController::kActive), listType, active}}});
    }

    // Must be the last call, as it moves the graph out of the builder. The root has to be a
    // reference that this same builder returned.
    Graph Take(ObjectRef root) {
        graph_.root = root;
        return std::move(graph_);
    }

  private:
    ObjectRef List(const std::vector<PowerUp>& powerUps) {
        std::vector<Value> items;
        for (const PowerUp& powerUp : powerUps) items.emplace_back(Entry(powerUp));
        // Fills the unused slots with nulls up to the capacity: three entries give an array of
        // four with one null, five give an array of eight with three.
        items.resize(ListCapacity(powerUps.size()), Null{});
        const ObjectRef array = graph_.Add(
            ArrayObject::Single(TypeSpec::Class(std::string(SavedPowerUp::kClass), Library()), items));
        // Counts the entries without the padding. ReadList depends on this number to know how many
        // slots of the array to read.
        const auto size = static_cast<std::int32_t>(powerUps.size());
        // The list's change counter means nothing to the game; a list filled by appending has
        // counted one change per element.
        return graph_.Add(
            ClassObject{SaveFile::PowerUpListClass(),
                        "",
                        {{std::string(SavedList::kItems),
                          TypeSpec::Class(saved::ArrayOf(SavedPowerUp::kClass), Library()), array},
                         {std::string(SavedList::kSize), Primitive(PrimitiveType::Int32), size},
                         {std::string(SavedList::kVersion), Primitive(PrimitiveType::Int32), size}}});
    }

    // The type is an object of its own with the number as its single member, so it goes into the
    // graph first and the entry holds a reference to it.
    ObjectRef Entry(const PowerUp& powerUp) {
        ClassObject type{std::string(SavedType::kClass),
                         Library(),
                         {{std::string(SavedType::kValue), Primitive(PrimitiveType::Int32),
                           static_cast<std::int32_t>(powerUp.Type())}}};
        // Has to be set before the move below; afterwards the local object is spent and only
        // typeRef leads to the stored one.
        type.inlined = true;
        const ObjectRef typeRef = graph_.Add(std::move(type));
        return graph_.Add(ClassObject{
            std::string(SavedPowerUp::kClass),
            Library(),
            {{std::string(SavedPowerUp::kType), TypeSpec::Class(std::string(SavedType::kClass), Library()),
              typeRef},
             {std::string(SavedPowerUp::kName), TypeSpec::String(), Name(powerUp)},
             {std::string(SavedPowerUp::kDuration), Primitive(PrimitiveType::Int32),
              powerUp.DurationInMinutes()},
             {std::string(SavedPowerUp::kMultiplier), Primitive(PrimitiveType::Single), powerUp.Multiplier()},
             {std::string(SavedPowerUp::kLastActivation), Primitive(PrimitiveType::Int64),
              powerUp.LastActivationTimeInSeconds()}}});
    }

    // One string object per shared name text: an active copy refers to its catalogue entry's.
    ObjectRef Name(const PowerUp& powerUp) {
        // The key is the address of the shared string, not its text, so equal texts held in two
        // separate strings become two string objects. The controller must stay alive and unchanged
        // while the builder works, or the addresses would mean nothing.
        const auto [found, added] = names_.try_emplace(powerUp.SharedName().get());
        if (added) found->second = graph_.AddString(powerUp.Name());
        return found->second;
    }

    Graph graph_;
    std::unordered_map<const std::string*, ObjectRef> names_;
};

// Takes the type in either stored form, a bare integer or an object with a number inside. The
// casts let any number through, so the result may match no named type until CheckEntry has tested
// it.
std::optional<PUType> ReadType(SaveGraph& save, const ClassObject& entry) {
    const Value* value = save.Member(entry, SavedPowerUp::kType);
    if (value == nullptr) return std::nullopt;
    // Another writer may store the enumeration as its underlying integer.
    if (const auto* raw = std::get_if<std::int32_t>(value)) return static_cast<PUType>(*raw);
    const ClassObject* type =
        save.ClassAt(*value, SavedType::kClass,
                     fmt::format("member '{}' of {}", SavedPowerUp::kType, SavedPowerUp::kClass));
    if (type == nullptr) return std::nullopt;
    const auto number = save.Primitive<std::int32_t>(*type, SavedType::kValue);
    if (!number) return std::nullopt;
    return static_cast<PUType>(*number);
}

// The values a stored entry may hold: one of the four turret families, a multiplier that makes
// sense as a damage factor and a duration the timing arithmetic holds with room to spare. A file
// with anything else is refused as a whole, as a damaged one is.
constexpr std::int32_t kMaxDurationInMinutes = 1'000'000;

// Compares with each family by name, so a number cast by ReadType that matches none of the four is
// refused.
bool IsTurretFamily(PUType type) {
    return type == PUType::MachineGunDamage || type == PUType::MissileLauncherDamage ||
           type == PUType::AntiAirDamage || type == PUType::LaserDamage;
}

// Stops at the first value out of range, so the error names one member even if several are wrong.
bool CheckEntry(SaveGraph& save, const ClassObject& entry, PUType type, std::int32_t duration,
                float multiplier) {
    if (!IsTurretFamily(type)) {
        save.Fail(entry, SavedPowerUp::kType,
                  fmt::format("is {}, not one of the four turret families (1 to 4)",
                              static_cast<std::int32_t>(type)));
        return false;
    }
    // The finiteness test is needed besides the comparison: NaN <= 0 is false and infinity is
    // above 0, so both would otherwise pass.
    if (!std::isfinite(multiplier) || multiplier <= 0) {
        save.Fail(entry, SavedPowerUp::kMultiplier,
                  fmt::format("is {}, not a finite number above 0", multiplier));
        return false;
    }
    // Both ends are allowed. The upper one, 1,000,000 minutes, makes 60,000,000 seconds, which
    // fits even in 32 bits.
    if (duration < 0 || duration > kMaxDurationInMinutes) {
        save.Fail(entry, SavedPowerUp::kDuration,
                  fmt::format("is {}, not from 0 to {} minutes", duration, kMaxDurationInMinutes));
        return false;
    }
    return true;
}

std::optional<PowerUp> ReadEntry(SaveGraph& save, const ClassObject& entry) {
    const auto type = ReadType(save, entry);
    const auto name = save.Text(entry, SavedPowerUp::kName);
    const auto duration = save.Primitive<std::int32_t>(entry, SavedPowerUp::kDuration);
    const auto multiplier = save.Primitive<float>(entry, SavedPowerUp::kMultiplier);
    const auto lastActivation = save.Primitive<std::int64_t>(entry, SavedPowerUp::kLastActivation);
    // The optionals may be dereferenced only after this test, which is why the range checks come
    // last.
    if (!type || !name || !duration || !multiplier || !lastActivation) return std::nullopt;
    if (!CheckEntry(save, entry, *type, *duration, *multiplier)) return std::nullopt;
    return PowerUp(*type, *name, *duration, *multiplier, *lastActivation);
}

// No value means failure, while an empty vector stands for a stored list without entries. A null
// in place of the list counts as a failure, with a message of its own.
std::optional<std::vector<PowerUp>> ReadList(SaveGraph& save, const ClassObject& controller,
                                             std::string_view member) {
    const Value* value = save.Member(controller, member);
    if (value == nullptr) return std::nullopt;
    if (std::holds_alternative<Null>(*value)) {
        save.Fail(controller, member, "holds no list");
        return std::nullopt;
    }
    const ClassObject* list = save.ClassAt(*value, SaveFile::PowerUpListClass(),
                                           fmt::format("member '{}' of {}", member, SavedController::kClass));
    if (list == nullptr) return std::nullopt;
    const auto size = save.Primitive<std::int32_t>(*list, SavedList::kSize);
    if (!size) return std::nullopt;
    // Has to come before the cast to std::size_t below, where -1 would become the largest possible
    // count.
    if (*size < 0) {
        save.Fail(*list, SavedList::kSize, fmt::format("is negative ({})", *size));
        return std::nullopt;
    }
    // Asks for as many objects as the stored size says, not as many as the array has slots: size 3
    // in an array of four leaves the null padding out.
    const auto entries =
        save.Objects(*list, SavedList::kItems, SavedPowerUp::kClass, static_cast<std::size_t>(*size));
    if (!entries) return std::nullopt;
    std::vector<PowerUp> powerUps;
    for (const ClassObject* entry : *entries) {
        auto powerUp = ReadEntry(save, *entry);
        // One bad entry gives up the whole list, including the entries already read.
        if (!powerUp) return std::nullopt;
        powerUps.push_back(std::move(*powerUp));
    }
    return powerUps;
}

std::optional<PowerUpsController> ControllerFrom(const td::nrbf::ReadResult& read, std::string& error) {
    if (!read) {
        error = read.error.ToString();
        return std::nullopt;
    }
    SaveGraph save(*read.graph);
    const ClassObject* root = save.Root(SavedController::kClass);
    std::optional<std::vector<PowerUp>> available;
    std::optional<std::vector<PowerUp>> active;
    if (root != nullptr) available = ReadList(save, *root, SavedController::kAvailable);
    // A value in available proves that root is not null, so root can be dereferenced here without
    // another test.
    if (available) active = ReadList(save, *root, SavedController::kActive);
    // The running list is read only if all earlier steps worked, so this one test covers a wrong
    // root and a failure in either list.
    if (!active) {
        error = save.Error();
        return std::nullopt;
    }
    return PowerUpsController(std::move(*available), std::move(*active));
}

}  // namespace

Graph PowerUpsFile::ToGraph(const PowerUpsController& powerUps) {
    GraphBuilder builder;
    const ObjectRef root = builder.Controller(powerUps);
    return builder.Take(root);
}

std::vector<std::uint8_t> PowerUpsFile::Serialize(const PowerUpsController& powerUps) {
    return td::nrbf::Write(ToGraph(powerUps)).bytes;
}

std::optional<PowerUpsController> PowerUpsFile::Deserialize(std::span<const std::uint8_t> bytes,
                                                            std::string* error) {
    std::string reason;
    auto controller = ControllerFrom(td::nrbf::Read(bytes, SaveFile::ReadOptions()), reason);
    // The caller's string is written only on failure; after a success it keeps whatever it held.
    if (!controller && error) *error = reason;
    return controller;
}

PowerUpsController PowerUpsFile::Load(std::string_view fileName) {
    PowerUpsController powerUps(false);
    if (Read(powerUps, fileName) == SaveFile::Found::Loaded) return powerUps;
    // Reached for every outcome but Loaded. The new controller is saved under the same name, so it
    // takes the place of a file that Read turned down.
    return CreateNew(fileName);
}

SaveFile::Found PowerUpsFile::Read(PowerUpsController& powerUps, std::string_view fileName) {
    td::Debug::Log("Powerups saved at " + td::Application::PersistentDataPath().string());
    std::string reason;
    const SaveFile::Found found = SaveFile::Load(
        SaveFile::PathOf(fileName),
        [&powerUps](std::span<const std::uint8_t> bytes, std::string& error) {
            // Parses into a separate object and moves it over only when complete, which is what
            // leaves powerUps as it was after a failure. The returned bool tells SaveFile::Load
            // whether the content was accepted.
            std::optional<PowerUpsController> read = Deserialize(bytes, &error);
            if (read) powerUps = std::move(*read);
            return read.has_value();
        },
        reason);
    // Outcomes other than these two return without a warning.
    if (found == SaveFile::Found::Rejected || found == SaveFile::Found::Unreadable)
        td::Debug::LogWarning(fmt::format("Cannot load {}: {}", fileName, reason));
    return found;
}

PowerUpsController PowerUpsFile::NewController() {
    td::Debug::Log("Creating new Power up controller");
    return PowerUpsController(true);
}

PowerUpsController PowerUpsFile::CreateNew(std::string_view fileName) {
    PowerUpsController powerUps = NewController();
    // The result of the write is not passed on: the caller gets a usable controller in memory even
    // if the file could not be written.
    Save(powerUps, fileName);
    return powerUps;
}

bool PowerUpsFile::Save(const PowerUpsController& powerUps, std::string_view fileName) {
    return SaveFile::Write(SaveFile::PathOf(fileName), ToGraph(powerUps));
}

}  // namespace game
