// A life lost is seen as well as heard: on 01-01 left to play by itself, the lives label turns red
// in the frames after the first unit gets through and is back to its own colour a second and a bit
// later (real time), before the next one arrives.

#include "enemies/UpdateEnemyCounterScript.h"

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

constexpr double kFrame = 1.0 / 60;

// The lives label's colour after `frames` headless frames of 01-01 with nobody playing.
std::vector<double> LivesColourAfter(const td::test::TempDir& dir, long frames) {
    const td::test::BinaryResult run = td::test::RunBinary(
        {"--headless", "--scene", "01-01", "--seed", "1", "--frames", std::to_string(frames), "--data-dir",
         dir.File("data-" + std::to_string(frames)), "--dump", dir.File("dump.json")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const Json dump = td::test::ReadJson(dir.File("dump.json"));
    const Json* label = td::test::FindEntity(dump, "Canvas/LivesText");
    if (!label) return {};
    return td::test::FindComponent(*label, "Text")->at("fields")["color"].get<std::vector<double>>();
}

TEST(LivesCounterCueTest, TheLivesLabelTurnsRedWhenALifeIsLostAndComesBack) {
    const td::test::TempDir dir;
    const td::test::BinaryResult traced = td::test::RunBinary(
        {"--headless", "--scene", "01-01", "--seed", "1", "--frames", "3000", "--data-dir", dir.File("data"),
         "--trace", dir.File("trace.jsonl")});
    ASSERT_EQ(traced.exitCode, 0) << traced.output;
    std::vector<long> losses;
    for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        if (line.value("kind", "") == "event" && line.value("name", "") == "OnPlayDamageEffect")
            losses.push_back(line["frame"].get<long>());
    }
    ASSERT_GE(losses.size(), 2u) << "units get through an empty map";
    const long cueFrames = std::lround(UpdateEnemyCounterScript::kLostLifeSeconds / kFrame);
    ASSERT_GT(losses[1] - losses[0], cueFrames + 2) << "the first cue ends before the second loss";

    const std::vector<double> before = LivesColourAfter(dir, losses[0] - 1);
    const std::vector<double> during = LivesColourAfter(dir, losses[0] + 3);
    const std::vector<double> after = LivesColourAfter(dir, losses[0] + cueFrames + 2);
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(during.size(), 4u);
    EXPECT_GT(during[0], 0.8) << "red at the loss";
    EXPECT_GT(during[0] - during[2], 0.5);
    EXPECT_EQ(after, before) << "exactly its own colour again once the cue is over";
}

}  // namespace
}  // namespace game::test
