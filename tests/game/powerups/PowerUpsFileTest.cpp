/*
 * Checks how a PowerUpsController is stored as a .NET binary serialization (NRBF) file and read
 * back. One helper builds a controller with a single running power-up and another writes the same
 * state by hand, byte by byte, so the writer and the reader are each held against a layout that
 * neither produced. Refusal tests cut that file short, damage its object graph before writing it,
 * or store values out of range, and compare the exact error text. The last tests go through Load
 * and Save in a scratch directory, with the process-wide data path redirected and the log
 * captured.
 */
#include "powerups/PowerUpsFile.h"

#include "ManualClock.h"

#include "app/GameProgess.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/nrbf/FileSizeLimit.h"
#include "platform/nrbf/NrbfTestBytes.h"
#include "platform/nrbf/ScratchDirectory.h"
#include "platform/nrbf/Writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

using td::test::Bytes;
using td::test::ReadAll;
using td::test::ScratchDirectory;

// The start time of the running entry, used both for the clock and in the handwritten bytes; the
// two have to agree or the byte comparison fails.
constexpr std::int64_t kT = 1'700'000'000;
constexpr std::string_view kLibrary = "TurretDefense, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// The list's class name carries the element type with its full assembly name. The handwritten
// file, the graph lookups and the expected error texts use it, so a change here moves them
// together.
constexpr std::string_view kList =
    "System.Collections.Generic.List`1[[PowerUp, TurretDefense, Version=0.0.0.0, Culture=neutral, "
    "PublicKeyToken=null]]";

// The clock has to be in place before ActivatePowerUp runs, because the activation time comes from
// it. The time is stored in the entry, so the returned controller still holds kT after the clock
// is gone.
PowerUpsController OneActive() {
    const test::ManualClock clock(kT);
    PowerUpsController controller(true);
    controller.ActivatePowerUp(PUType::MachineGunDamage);
    return controller;
}

// The file of the catalogue with the machine-gun power-up running since kT, record by record.
Bytes OneActiveFile() {
    // Object ids go level by level: root 1, library 2, lists 3 and 4, their arrays 5 and 6,
    // entries 7 to 11, then a type and a name for each entry in turn from 12 on. A new object in
    // the middle shifts the ids after it and the references to them.
    Bytes b;
    b.Header(1);  // SerializationHeader: root object 1, header id -1, version 1.0
    // BinaryLibrary 2: the game's code module.
    b.U8(0x0C).I32(2).Str(kLibrary);
    // ClassWithMembersAndTypes 1 "PowerUpsController": both lists SystemClass of the generic list;
    // library 2. The lists are MemberReferences 3 and 4.
    b.U8(0x05).I32(1).Str("PowerUpsController").I32(2);
    b.Str("<AvailablePowerUps>k__BackingField").Str("<ActivePowerUps>k__BackingField");
    b.Raw({0x03, 0x03}).Str(kList).Str(kList).I32(2);
    // Both references point forward: objects 3 and 4 follow later in the stream, so a reader can
    // resolve them only once it has read on.
    b.U8(0x09).I32(3).U8(0x09).I32(4);
    // SystemClassWithMembersAndTypes 3, the list (no library record of its own): _items (Class
    // "PowerUp[]" of library 2), _size and _version (Int32). Items 5, size 4, version 4.
    b.U8(0x04).I32(3).Str(kList).I32(3).Str("_items").Str("_size").Str("_version");
    // The type bytes of the members come first, then the extra information in the same order:
    // class name and library for _items, then the primitive code 8 (Int32) for _size and for
    // _version.
    b.Raw({0x04, 0x00, 0x00}).Str("PowerUp[]").I32(2).Raw({8, 8});
    b.U8(0x09).I32(5).I32(4).I32(4);
    // ClassWithId 4 with the metadata of 3: items 6, size 1, version 1.
    b.U8(0x01).I32(4).I32(3).U8(0x09).I32(6).I32(1).I32(1);
    // BinaryArray 5: Single, rank 1, 4 elements of Class "PowerUp" of library 2: the catalogue 7-10.
    b.U8(0x07).I32(5).U8(0).I32(1).I32(4).U8(0x04).Str("PowerUp").I32(2);
    b.U8(0x09).I32(7).U8(0x09).I32(8).U8(0x09).I32(9).U8(0x09).I32(10);
    // BinaryArray 6: capacity 4, the active entry 11, then ObjectNullMultiple256 of 3.
    b.U8(0x07).I32(6).U8(0).I32(1).I32(4).U8(0x04).Str("PowerUp").I32(2);
    // One reference and a run of three nulls make up the four slots declared. The list's size of 1
    // tells the reader that the nulls are spare capacity and not entries.
    b.U8(0x09).I32(11).U8(0x0D).U8(3);
    // ClassWithMembersAndTypes 7 "PowerUp": <Type> (Class "PowerUp+PUType" of library 2), <Name>
    // (String), <DurationInMinutes> (Int32), <Multiplier> (Single), <LastActivationTimeInSeconds>
    // (Int64); library 2.
    b.U8(0x05).I32(7).Str("PowerUp").I32(5).Str("<Type>k__BackingField").Str("<Name>k__BackingField");
    b.Str("<DurationInMinutes>k__BackingField").Str("<Multiplier>k__BackingField");
    b.Str("<LastActivationTimeInSeconds>k__BackingField").Raw({0x04, 0x01, 0x00, 0x00, 0x00});
    // Five type bytes are followed by four pieces of extra information, since a String needs none:
    // the class and library of the type, then Int32, Single and Int64 for duration, multiplier and
    // start time. The last 2 is the library of PowerUp itself.
    b.Str("PowerUp+PUType").I32(2).Raw({8, 11, 9}).I32(2);
    //   Type: ClassWithMembersAndTypes 12 "PowerUp+PUType" in place, value__ Int32, library 2, 1.
    b.U8(0x05).I32(12).Str("PowerUp+PUType").I32(1).Str("value__").U8(0x00).U8(8).I32(2).I32(1);
    //   Name: BinaryObjectString 13; 20 minutes; 1.3; never activated.
    b.U8(0x06).I32(13).Str("MachineGun Damage").I32(20).F32(1.3f).I64(0);
    // ClassWithId 8-10 with the metadata of 7, each type a ClassWithId with the metadata of 12.
    b.U8(0x01).I32(8).I32(7).U8(0x01).I32(14).I32(12).I32(2);
    // Names are written in full where they first occur and take the id after their entry's type:
    // type 14, name 15, and so on up to 18 and 19.
    b.U8(0x06).I32(15).Str("Missile Launcher Damage").I32(20).F32(1.3f).I64(0);
    b.U8(0x01).I32(9).I32(7).U8(0x01).I32(16).I32(12).I32(3);
    b.U8(0x06).I32(17).Str("Anti-Air Damage").I32(20).F32(1.3f).I64(0);
    b.U8(0x01).I32(10).I32(7).U8(0x01).I32(18).I32(12).I32(4);
    b.U8(0x06).I32(19).Str("Laser Damage").I32(20).F32(1.3f).I64(0);
    // ClassWithId 11, the active copy: its name is a MemberReference to string 13; started at kT.
    b.U8(0x01).I32(11).I32(7).U8(0x01).I32(20).I32(12).I32(1);
    // The 20 here is the duration in minutes; the 20 in the line above is the object id of the
    // type. The reference to 13 is what makes the active copy share its name with the catalogue
    // entry.
    b.U8(0x09).I32(13).I32(20).F32(1.3f).I64(kT);
    b.U8(0x0B);  // MessageEnd
    return b;
}

// The size check guards the indexing below. A failed ASSERT leaves this helper but not the test
// that called it, so callers carry on with their next check.
void ExpectSameEntries(const std::vector<PowerUp>& actual, const std::vector<PowerUp>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].Type(), expected[i].Type()) << i;
        EXPECT_EQ(actual[i].Name(), expected[i].Name()) << i;
        EXPECT_EQ(actual[i].DurationInMinutes(), expected[i].DurationInMinutes()) << i;
        // Compared exactly, without a tolerance: a Single is stored with its full bits, so a round
        // trip must not change it.
        EXPECT_EQ(actual[i].Multiplier(), expected[i].Multiplier()) << i;
        EXPECT_EQ(actual[i].LastActivationTimeInSeconds(), expected[i].LastActivationTimeInSeconds()) << i;
    }
}

void ExpectSameController(const PowerUpsController& actual, const PowerUpsController& expected) {
    ExpectSameEntries(actual.AvailablePowerUps(), expected.AvailablePowerUps());
    ExpectSameEntries(actual.ActivePowerUps(), expected.ActivePowerUps());
}

// Redirects the process-wide data path for one scope and puts the old one back, also when an
// ASSERT leaves the test early. Declare it after the ScratchDirectory, so that the path is
// restored before the directory object is destroyed.
class ScopedDataPath {
  public:
    // The old path is read in the initializer list, before the body replaces it.
    explicit ScopedDataPath(const std::filesystem::path& path)
        : previous_(td::Application::PersistentDataPath()) {
        td::Application::SetPersistentDataPath(path);
    }
    ~ScopedDataPath() { td::Application::SetPersistentDataPath(previous_); }

  private:
    std::filesystem::path previous_;
};

TEST(PowerUpsFile, TheCatalogueWithOneActiveEntryIsStoredAsTheFormatLaysItOut) {
    EXPECT_EQ(PowerUpsFile::Serialize(OneActive()), OneActiveFile().Data());
}

TEST(PowerUpsFile, TheStoredFileReadsBackWithTheNameShared) {
    std::string error;
    const auto loaded = PowerUpsFile::Deserialize(OneActiveFile().Data(), &error);
    ASSERT_TRUE(loaded) << error;
    ExpectSameController(*loaded, OneActive());
    // Pointers are compared, not text: two equal strings in separate objects would fail here. The
    // reference to string 13 has to become the same object in both lists.
    EXPECT_EQ(loaded->ActivePowerUps()[0].SharedName().get(),
              loaded->AvailablePowerUps()[0].SharedName().get());
    EXPECT_NE(loaded->AvailablePowerUps()[1].SharedName().get(),
              loaded->AvailablePowerUps()[0].SharedName().get());
}

TEST(PowerUpsFile, ControllersRoundTrip) {
    const test::ManualClock clock(kT);
    // The four types are activated in an order other than the catalogue's, so a reader or writer
    // that sorted the active entries would be caught by the comparison by index.
    PowerUpsController busy(true);
    for (const PUType type : {PUType::LaserDamage, PUType::MachineGunDamage, PUType::AntiAirDamage,
                              PUType::MissileLauncherDamage}) {
        busy.ActivatePowerUp(type);
    }
    for (const PowerUpsController& controller : {PowerUpsController(false), PowerUpsController(true), busy}) {
        std::string error;
        const auto loaded = PowerUpsFile::Deserialize(PowerUpsFile::Serialize(controller), &error);
        ASSERT_TRUE(loaded) << error;
        ExpectSameController(*loaded, controller);
    }
}

TEST(PowerUpsFile, EveryPrefixOfAValidFileIsRefused) {
    const std::vector<std::uint8_t> whole = OneActiveFile().Data();
    // The loop stops one byte short of the whole file. It starts with no bytes at all and ends
    // with a file that lacks nothing but its MessageEnd record, which must still be refused.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(PowerUpsFile::Deserialize(std::span(whole.data(), size))) << size << " bytes";
    }
}

// Returns the first object of that class in the graph's order. For PowerUp and for the list class,
// which occur more than once, that is the one belonging to the catalogue. A name that is not found
// throws, which fails the test instead of damaging nothing unnoticed.
td::nrbf::ClassObject& ClassNamed(td::nrbf::Graph& graph, std::string_view name) {
    for (td::nrbf::Object& object : graph.objects) {
        auto* found = std::get_if<td::nrbf::ClassObject>(&object);
        if (found && found->name == name) return *found;
    }
    throw std::logic_error("no such class in the graph");
}

TEST(PowerUpsFile, FilesThatDoNotHoldACompleteControllerAreRefused) {
    struct Case {
        const char* what;
        std::function<void(td::nrbf::Graph&)> damage;
        // The exact message is compared, so a file refused for some other reason than the damage
        // done does not pass.
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no active list",
         [](td::nrbf::Graph& g) { ClassNamed(g, "PowerUpsController").members[1].value = td::nrbf::Null{}; },
         "member '<ActivePowerUps>k__BackingField' of PowerUpsController holds no list"},
        {"no catalogue",
         [](td::nrbf::Graph& g) { ClassNamed(g, "PowerUpsController").members[0].value = td::nrbf::Null{}; },
         "member '<AvailablePowerUps>k__BackingField' of PowerUpsController holds no list"},
        {"more elements than items",
         [](td::nrbf::Graph& g) { ClassNamed(g, std::string(kList)).members[1].value = std::int32_t{9}; },
         "member '_items' of " + std::string(kList) + " has 4 elements, not 9"},
        {"a null entry",
         [](td::nrbf::Graph& g) {
             // An ObjectRef holds a position in graph.objects, not the object id written to the
             // stream.
             const auto items =
                 std::get<td::nrbf::ObjectRef>(ClassNamed(g, std::string(kList)).members[0].value);
             // Element 2 lies within the catalogue's size of 4, so null is an error there. The
             // same null in the active list, whose size is 1, is spare capacity and valid.
             std::get<td::nrbf::ArrayObject>(g.objects[items.index]).elements[2] = td::nrbf::Null{};
         },
         "element 2 of '_items' of " + std::string(kList) + " is not a PowerUp"},
        {"a multiplier of another type",
         [](td::nrbf::Graph& g) {
             auto& entry = ClassNamed(g, "PowerUp");
             // Type and value change together, so the member is written as a proper Double and the
             // refusal comes from the check of its type.
             entry.members[3].type = td::nrbf::TypeSpec::Primitive(td::nrbf::PrimitiveType::Double);
             entry.members[3].value = 1.3;
         },
         "member '<Multiplier>k__BackingField' of PowerUp is not Single"},
    };
    for (const Case& bad : cases) {
        // Each case starts from a new graph, so damage does not add up from one case to the next.
        td::nrbf::Graph graph = PowerUpsFile::ToGraph(OneActive());
        bad.damage(graph);
        std::string error;
        EXPECT_FALSE(PowerUpsFile::Deserialize(td::nrbf::Write(graph).bytes, &error)) << bad.what;
        EXPECT_EQ(error, bad.error) << bad.what;
    }
}

// Values that read without error but would break play: a NaN or infinite multiplier applied to a
// turret's damage, a duration whose seconds overflow, a type that is no turret family.
TEST(PowerUpsFile, EntriesWithValuesThatBreakPlayMakeTheFileUnreadable) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        std::int32_t type;
        std::int32_t duration;
        float multiplier;
        std::string error;  // empty: accepted
    };
    const std::string type = "member '<Type>k__BackingField' of PowerUp is ";
    const std::string multiplier = "member '<Multiplier>k__BackingField' of PowerUp is ";
    const std::string duration = "member '<DurationInMinutes>k__BackingField' of PowerUp is ";
    // Both ends of the ranges are covered: types 0 and 5 fail beside 1 and 4, and 1000001 minutes
    // fails beside 1000000. The upper limit is 60,000,000 seconds, which fits 32 bits, while
    // INT32_MAX minutes would be 128,849,018,820 seconds.
    const Case cases[] = {
        {0, 20, 1.3f, type + "0, not one of the four turret families (1 to 4)"},
        {5, 20, 1.3f, type + "5, not one of the four turret families (1 to 4)"},
        {-1, 20, 1.3f, type + "-1, not one of the four turret families (1 to 4)"},
        {1, 20, kNaN, multiplier + "nan, not a finite number above 0"},
        {1, 20, kInfinity, multiplier + "inf, not a finite number above 0"},
        {1, 20, -kInfinity, multiplier + "-inf, not a finite number above 0"},
        {1, 20, 0.0f, multiplier + "0, not a finite number above 0"},
        {1, 20, -1.3f, multiplier + "-1.3, not a finite number above 0"},
        {1, INT32_MAX, 1.3f, duration + "2147483647, not from 0 to 1000000 minutes"},
        {1, INT32_MIN, 1.3f, duration + "-2147483648, not from 0 to 1000000 minutes"},
        {1, -1, 1.3f, duration + "-1, not from 0 to 1000000 minutes"},
        {1, 1'000'001, 1.3f, duration + "1000001, not from 0 to 1000000 minutes"},
        {4, 0, 1e-30f, ""},
        {2, 1'000'000, 1000.0f, ""},
    };
    for (const Case& c : cases) {
        // Each entry is tried in both lists, since the same limits must hold for a running entry
        // and for one in the catalogue.
        for (const bool active : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.duration << " minutes, x"
                                            << c.multiplier << (active ? ", running" : ", in the catalogue"));
            const PowerUp entry(static_cast<PUType>(c.type), std::make_shared<const std::string>("Damage"),
                                c.duration, c.multiplier, active ? 1'700'000'000 : 0);
            // The entry is added to a normal catalogue or to an empty active list, so it is the
            // one thing in the file that can cause a refusal.
            std::vector<PowerUp> catalogue = PowerUpsController(true).AvailablePowerUps();
            std::vector<PowerUp> running;
            (active ? running : catalogue).push_back(entry);
            std::string error;
            const auto loaded = PowerUpsFile::Deserialize(
                PowerUpsFile::Serialize(PowerUpsController(catalogue, running)), &error);
            EXPECT_EQ(loaded.has_value(), c.error.empty());
            // For accepted entries this also requires that a successful read leaves the error text
            // empty.
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(PowerUpsFile, ATypeStoredAsItsIntegerIsAccepted) {
    td::nrbf::Graph graph = PowerUpsFile::ToGraph(OneActive());
    auto& entry = ClassNamed(graph, "PowerUp");
    entry.members[0].type = td::nrbf::TypeSpec::Primitive(td::nrbf::PrimitiveType::Int32);
    // The entry's own type is 1, so reading LaserDamage below proves that the plain integer was
    // used.
    entry.members[0].value = std::int32_t{4};
    const auto loaded = PowerUpsFile::Deserialize(td::nrbf::Write(graph).bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->AvailablePowerUps()[0].Type(), PUType::LaserDamage);
}

TEST(PowerUpsFile, AnIntactFileIsLoadedAndLeftAsItWas) {
    const ScratchDirectory dir;
    const ScopedDataPath dataPath(dir.Path());
    td::test::WriteAll(dir / "powerUps.dat", OneActiveFile().Data());
    const td::LogCapture log;
    const PowerUpsController loaded = PowerUpsFile::Load();
    ExpectSameController(loaded, OneActive());
    EXPECT_EQ(ReadAll(dir / "powerUps.dat"), OneActiveFile().Data());
    // Loading logs this line too, and it names the directory, not the file.
    EXPECT_TRUE(log.Contains(td::LogLevel::Info, "Powerups saved at " + dir.Path().string()));
    EXPECT_FALSE(log.Contains(td::LogLevel::Info, "Creating new Power up controller"));
}

TEST(PowerUpsFile, AMissingOrUnusableFileIsReplacedByANewController) {
    GameProgess progress;
    progress.Init(2);
    // A well-formed stream whose controller lacks its active list: it gets past the format reader
    // and fails on the content.
    td::nrbf::Graph noActiveList = PowerUpsFile::ToGraph(OneActive());
    ClassNamed(noActiveList, "PowerUpsController").members[1].value = td::nrbf::Null{};
    struct Case {
        const char* what;
        // No value means that no file is written; an empty vector means a file of zero bytes.
        std::optional<std::vector<std::uint8_t>> content;
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt},
        {"empty", std::vector<std::uint8_t>{}},
        {"garbage", std::vector<std::uint8_t>(64, 0xAB)},
        {"another root class", progress.Serialize()},
        {"a list missing", td::nrbf::Write(noActiveList).bytes},
    };
    for (const Case& c : cases) {
        const ScratchDirectory dir;
        const ScopedDataPath dataPath(dir.Path());
        if (c.content) td::test::WriteAll(dir / "powerUps.dat", *c.content);
        const td::LogCapture log;
        const PowerUpsController loaded = PowerUpsFile::Load();
        ExpectSameController(loaded, PowerUpsController(true));
        // Needed before front() and back() are read, and two lines are the least that can hold
        // both messages. Lines between them are allowed.
        ASSERT_GE(log.Lines().size(), 2u) << c.what;
        EXPECT_EQ(log.Lines().front().text, "Powerups saved at " + dir.Path().string()) << c.what;
        EXPECT_EQ(log.Lines().back().text, "Creating new Power up controller") << c.what;
        // The new controller is also saved at once, so the unusable content is gone from the disk
        // after Load.
        EXPECT_EQ(ReadAll(dir / "powerUps.dat"), PowerUpsFile::Serialize(PowerUpsController(true))) << c.what;
    }
}

TEST(PowerUpsFile, ASaveThatFailsMidwayKeepsTheOldFile) {
    const ScratchDirectory dir;
    const ScopedDataPath dataPath(dir.Path());
    ASSERT_TRUE(PowerUpsFile::Save(PowerUpsController(true)));
    const std::vector<std::uint8_t> old = ReadAll(dir / "powerUps.dat");
    const PowerUpsController changed = OneActive();
    // Capturing starts after the first save and after the changed controller is built, so the one
    // line counted below comes from the failing save.
    const td::LogCapture log;
    bool saved = true;
    {
        // Half the old size is too little for the changed controller, which has an entry more, so
        // writing stops partway. The inner scope lifts the limit again before the checks.
        const td::test::FileSizeLimit limit(old.size() / 2);
        saved = PowerUpsFile::Save(changed);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(dir / "powerUps.dat"), old);
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind with position 0 tests for a prefix; the path that follows differs from run to run.
    EXPECT_EQ(log.Lines()[0].text.rfind("Cannot save powerUps.dat: cannot write ", 0), 0u)
        << log.Lines()[0].text;
}

}  // namespace
}  // namespace game
