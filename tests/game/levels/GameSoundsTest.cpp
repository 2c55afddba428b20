// Every game sound is played when its event happens, seen in the trace of real levels played
// headless through the binary (each sound the game starts is a "sound" line, in the frame it was
// asked for): a table of causes and the sound each must bring in the same frame, and the sounds of
// the turrets, which follow hits and launches rather than traced events. The listening test
// (tests/game/sdl/ListeningTest.cpp) hears the same sounds come out of a real audio device.

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// A level played headless: its reference plan, or none (the player builds nothing and loses), or
// a short plan of the test's own.
struct PlayedLevel {
    std::vector<Json> trace;
    Json dump;
};

const PlayedLevel& PlayedWith(const std::string& scene, const std::string& ownPlan) {
    static std::map<std::pair<std::string, std::string>, PlayedLevel> runs;
    const auto key = std::make_pair(scene, ownPlan);
    if (const auto found = runs.find(key); found != runs.end()) return found->second;
    const td::test::TempDir dir;
    std::string plan = std::string(TD_TEST_FIXTURES_DIR) + "/plans/" + scene + ".jsonl";
    if (!ownPlan.empty()) {
        dir.Write("own.jsonl", ownPlan);
        plan = dir.File("own.jsonl");
    }
    const td::test::BinaryResult result = td::test::RunBinary(
        {"--headless", "--scene", scene, "--input", plan, "--seed", "1", "--data-dir", dir.File("data"),
         "--trace", dir.File("trace.jsonl"), "--dump", dir.File("dump.json")});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    PlayedLevel& run = runs[key];
    run.trace = td::test::ReadJsonLines(dir.File("trace.jsonl"));
    run.dump = td::test::ReadJson(dir.File("dump.json"));
    return run;
}

const PlayedLevel& Played(const std::string& scene, bool withPlan) {
    return PlayedWith(scene, withPlan ? "" : "{\"at\": 120, \"quit\": true}\n");
}

// No reference plan builds a coin collector: this one builds a machine gun and, beside it, a
// collector that pulls the coins of its kills.
constexpr const char* kCollectorPlan =
    "{\"at\": 0.5, \"click\": \"BuildCanvas/OpenButton\"}\n"
    "{\"at\": 1.0, \"click\": \"BuildCanvas/TurretMenu/Turrets/MachineGun\"}\n"
    "{\"at\": 1.5, \"tap_world\": [4, 0]}\n"
    "{\"at\": 2.0, \"click\": \"BuildCanvas/BuildView/OkButton\"}\n"
    "{\"at\": 3.0, \"click\": \"BuildCanvas/OpenButton\"}\n"
    "{\"at\": 3.5, \"click\": \"BuildCanvas/TurretMenu/Turrets/CoinCollector\"}\n"
    "{\"at\": 4.0, \"tap_world\": [3, 1]}\n"
    "{\"at\": 4.5, \"click\": \"BuildCanvas/BuildView/OkButton\"}\n"
    "{\"at\": 60, \"quit\": true}\n";

std::set<long> FramesOfSound(const PlayedLevel& run, const std::string& clip) {
    std::set<long> frames;
    for (const Json& line : run.trace) {
        if (line["kind"] == "sound" && line["clip"] == clip) frames.insert(line["frame"].get<long>());
    }
    return frames;
}

struct CauseCase {
    const char* what;
    const char* scene;
    bool withPlan;
    const char* kind;   // the trace line that is the cause: "event" (by name) or "input" (by action)
    const char* value;  // the event's name or the input's action
    const char* clip;   // the sound it must bring in its frame
    // Frames from the cause's trace line to its sound: a click is pressed as the script applies it,
    // a tap is read by the coins in the frame that follows.
    int lag = 0;
};

void PrintTo(const CauseCase& c, std::ostream* out) {
    *out << c.what;
}

const CauseCase kCauses[] = {
    {"a life lost", "01-01", false, "event", "OnPlayDamageEffect", "Audio/life_lost"},
    {"the win", "01-01", true, "event", "OnYouWin", "Audio/win"},
    {"the loss", "01-01", false, "event", "OnGameOver", "Audio/lose"},
    {"the purchase", "01-01", true, "event", "OnPlaceTurrets", "Audio/purchase"},
    {"the build", "01-01", true, "event", "OnPlaceTurrets", "Audio/build_place"},
    {"a button click", "01-01", true, "input", "click", "Audio/button_click"},
    {"a tapped coin", "02-01", true, "input", "tap_world", "Audio/coin_pickup", 1},
};

class SoundOfCause : public ::testing::TestWithParam<CauseCase> {};

TEST_P(SoundOfCause, SoundsInTheFrameOfItsCause) {
    const CauseCase& c = GetParam();
    const PlayedLevel& run = Played(c.scene, c.withPlan);
    const std::set<long> sounded = FramesOfSound(run, c.clip);
    int causes = 0;
    int heard = 0;
    for (const Json& line : run.trace) {
        const char* field = std::string(c.kind) == "event" ? "name" : "action";
        if (line["kind"] != c.kind || line.value(field, "") != c.value) continue;
        ++causes;
        if (sounded.count(line["frame"].get<long>() + c.lag)) ++heard;
    }
    ASSERT_GT(causes, 0) << "the run has no " << c.value;
    if (std::string(c.kind) == "event") {
        EXPECT_EQ(heard, causes) << c.clip << " with every " << c.value;
    } else {
        // Not every scripted click or tap hits something (a button not there yet, a coin gone).
        EXPECT_GT(heard, 0) << c.clip << " with a " << c.value;
        EXPECT_EQ(sounded.size(), static_cast<size_t>(heard)) << c.clip << " only with a " << c.value;
    }
}

std::string CauseName(const ::testing::TestParamInfo<CauseCase>& cause) {
    std::string name;
    for (const char* p = cause.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundOfCause, ::testing::ValuesIn(kCauses), CauseName);

// The turrets' own sounds, in the levels whose plans build them: each comes from a turret (or, for
// the explosion, from the missile's explosion effect).
TEST(TurretSounds, EachTurretKindIsHeardFromItsTurrets) {
    struct Case {
        const char* scene;
        const char* clip;
        const char* entity;  // the entity that plays it, by the start of its path
    };
    const Case cases[] = {
        {"01-01", "Audio/machinegun_shot", "Turret "}, {"01-01", "Audio/antiair_shot", "Turret "},
        {"01-03", "Audio/laser_hum", "Turret "},       {"01-04", "Audio/missile_launch", "Turret "},
        {"01-04", "Audio/explosion", "Explosion"},     {"01-05", "Audio/collector_beam", "Turret "},
    };
    for (const Case& c : cases) {
        const std::string clip = c.clip;
        const PlayedLevel& run =
            clip == "Audio/collector_beam" ? PlayedWith(c.scene, kCollectorPlan) : Played(c.scene, true);
        int played = 0;
        for (const Json& line : run.trace) {
            if (line["kind"] != "sound" || line["clip"] != c.clip) continue;
            ++played;
            EXPECT_EQ(line["entity"].get<std::string>().rfind(c.entity, 0), 0u)
                << c.clip << " from " << line["entity"];
        }
        EXPECT_GT(played, 0) << c.scene << ": " << c.clip;
    }
    EXPECT_EQ(FramesOfSound(Played("01-04", true), "Audio/missile_launch").size(),
              FramesOfSound(Played("01-04", true), "Audio/explosion").size())
        << "each missile launched explodes";
}

// The music starts with the first scene and is not started again by the scenes after it: the
// application manager's music source keeps its one play across the loads.
TEST(MusicSound, PlaysOnceAcrossSceneLoads) {
    const td::test::TempDir dir;
    dir.Write("plan.jsonl",
              "{\"at\": 0.5, \"click\": \"Canvas/PlayButton\"}\n"
              "{\"at\": 3, \"quit\": true}\n");
    const td::test::BinaryResult result =
        td::test::RunBinary({"--headless", "--input", dir.File("plan.jsonl"), "--data-dir", dir.File("data"),
                             "--dump", dir.File("dump.json")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Json dump = td::test::ReadJson(dir.File("dump.json"));
    EXPECT_EQ(dump["scene"], "world selector");
    const Json* music = td::test::FindEntity(dump, "GameManager/Music");
    ASSERT_NE(music, nullptr);
    const Json* source = td::test::FindComponent(*music, "AudioSource");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ((*source)["fields"]["playCount"], 1);
    EXPECT_EQ((*source)["fields"]["isPlaying"], true);
}

}  // namespace
}  // namespace game::test
