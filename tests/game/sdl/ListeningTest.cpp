// The game as the player hears it: the real binary in a window under Xvfb, its sound written by
// SDL's disk audio driver, and assertions on the samples. The device is opened in 32-bit float
// (the game mixes in float and limits the sum below full scale); the game's log names the format.
//
// The disk driver writes one buffer, then sleeps about a buffer's length, so the file runs close
// to real time but drifts by a percent or so; times are therefore compared with a sound nearby
// (a click whose real time the trace gives), never with the start of the file alone.

#include "support/RunBinary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace td::test {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kBufferSeconds = 1024.0 / 44100;  // the game's device buffer
constexpr float kLoud = 0.4f;                      // above the music's peaks (0.3), below the effects'

// What the disk driver wrote: interleaved float samples.
class Recording {
  public:
    Recording(const std::string& file, int rate, int channels) : rate_(rate), channels_(channels) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(0, std::ios::end);
        const auto bytes = static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0));
        in.seekg(0);
        samples_.resize(bytes / sizeof(float));
        in.read(reinterpret_cast<char*>(samples_.data()),
                static_cast<std::streamsize>(samples_.size() * sizeof(float)));
    }

    double seconds() const { return static_cast<double>(frames()) / rate_; }
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }

    // The first frame at or after `from` seconds whose loudest sample is above `level`.
    std::optional<double> FirstAbove(float level, double from = 0) const {
        for (size_t f = FrameAt(from); f < frames(); ++f) {
            if (Loudest(f) > level) return static_cast<double>(f) / rate_;
        }
        return std::nullopt;
    }
    float Peak(double from = 0, double to = 1e9) const {
        float peak = 0;
        for (size_t f = FrameAt(from); f < FrameAt(to); ++f) peak = std::max(peak, Loudest(f));
        return peak;
    }
    double RmsDecibels(double from, double to) const {
        double sum = 0;
        size_t count = 0;
        for (size_t i = FrameAt(from) * channels_; i < FrameAt(to) * channels_; ++i, ++count)
            sum += static_cast<double>(samples_[i]) * samples_[i];
        return count ? 10 * std::log10(sum / static_cast<double>(count) + 1e-20) : -400;
    }
    struct Span {
        double start, end;  // seconds
    };
    // The stretches of sound between pure silence (every sample 0); silences shorter than `gap`
    // seconds (a zero crossing on every channel at once) do not split a sound.
    std::vector<Span> Sounds(double gap = 0.01) const {
        std::vector<Span> sounds;
        const auto gapFrames = static_cast<size_t>(gap * rate_);
        size_t lastSound = 0;
        bool inSound = false;
        for (size_t f = 0; f < frames(); ++f) {
            if (Loudest(f) == 0) continue;
            const double at = static_cast<double>(f) / rate_;
            if (inSound && f - lastSound <= gapFrames) {
                sounds.back().end = at;
            } else {
                sounds.push_back({at, at});
            }
            inSound = true;
            lastSound = f;
        }
        return sounds;
    }

  private:
    size_t FrameAt(double seconds) const {
        return std::min(frames(), static_cast<size_t>(std::max(seconds, 0.0) * rate_));
    }
    float Loudest(size_t frame) const {
        float loudest = 0;
        for (int c = 0; c < channels_; ++c)
            loudest = std::max(
                loudest,
                std::fabs(samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(c)]));
        return loudest;
    }

    int rate_;
    int channels_;
    std::vector<float> samples_;
};

double Dbfs(float sample) {
    return 20 * std::log10(std::max(sample, 1e-10f));
}

// The real time of every sound the game started, by clip, from the trace.
std::vector<double> SoundTimes(const std::string& traceFile, const std::string& clip) {
    std::vector<double> times;
    for (const nlohmann::json& line : ReadJsonLines(traceFile)) {
        if (line["kind"] == "sound" && line["clip"] == clip) times.push_back(line["realtime"].get<double>());
    }
    return times;
}

// The frame of the `index`th sound of a clip (counted from 0) in the trace, or -1.
long SoundFrame(const std::string& traceFile, const std::string& clip, int index = 0) {
    for (const nlohmann::json& line : ReadJsonLines(traceFile)) {
        if (line["kind"] == "sound" && line["clip"] == clip && index-- == 0) return line["frame"].get<long>();
    }
    return -1;
}

class ListeningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        xvfbRun_ = FindInPath("xvfb-run");
        if (xvfbRun_.empty())
            GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb; scripts/setup.sh installs it)";
    }

    // Runs the game in a window with the disk audio driver and reads what it wrote.
    Recording Listen(std::vector<std::string> arguments) {
        const bool replay = std::find(arguments.begin(), arguments.end(), "--replay") != arguments.end();
        if (!replay)
            arguments.insert(arguments.end(),
                             {"--data-dir", scratch_.File("data")});  // a replay brings its own
        arguments.insert(arguments.end(), {"--trace", trace()});
        std::vector<std::string> argv = {xvfbRun_, "-a", "-s", "-screen 0 1280x720x24", TD_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const std::string raw = scratch_.File("out.raw");
        const BinaryResult run = RunProgram(
            argv,
            {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "ASAN_OPTIONS", "XDG_CONFIG_HOME"},
            {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw, kWindowSanitizerOptions,
             "XDG_CONFIG_HOME=" + scratch_.File("config")});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::smatch format;
        const std::regex opened(R"(Audio (\d+) Hz, (\d+) channels, 32-bit float \(disk driver\))");
        if (!std::regex_search(run.output, format, opened)) {
            ADD_FAILURE() << "the game did not open the disk device in float:\n" << run.output;
            return Recording(raw, 44100, 2);
        }
        return Recording(raw, std::stoi(format[1]), std::stoi(format[2]));
    }
    std::string trace() const { return scratch_.File("trace.jsonl"); }

    std::string xvfbRun_;
    TempDir scratch_;
};

TEST_F(ListeningTest, TheMainMenuPlaysItsMusicFromTheStart) {
    const Recording heard = Listen({"--seconds", "3"});
    ASSERT_GT(heard.seconds(), 2.5);
    const std::optional<double> first = heard.FirstAbove(0);
    ASSERT_TRUE(first) << "three seconds of the main menu are pure silence";
    EXPECT_LT(*first, 1.0) << "the music is heard within a second";
    const double rms = heard.RmsDecibels(1.0, heard.seconds() - 0.3);
    EXPECT_GT(rms, -30) << "the music plays on at its level";
    EXPECT_LT(heard.Peak(), 1.0f);
    std::printf("menu music: RMS %.1f dBFS, peak %.1f dBFS\n", rms, Dbfs(heard.Peak()));
}

// The music toggle silences the music at once, and the setting holds on the next screen; the
// sound stays on, so the click on the play button is heard out of the silence.
TEST_F(ListeningTest, WithTheMusicOffTheMenuIsSilentUntilAClick) {
    scratch_.Write("plan.jsonl",
                   "{\"at\": 0.5, \"click\": \"Canvas/MusicButton\"}\n"
                   "{\"at\": 2.0, \"click\": \"Canvas/PlayButton\"}\n");
    const Recording heard = Listen({"--seconds", "3.2", "--input", scratch_.File("plan.jsonl")});
    ASSERT_GT(heard.seconds(), 3.0) << "the disk driver wrote less sound than the run lasted";
    // By the order of what is heard, not by the clock: the disk driver's pace drifts under load.
    const std::vector<Recording::Span> sounds = heard.Sounds(0.1);  // the music has rests of its own
    std::ostringstream heardSpans;
    for (const Recording::Span& span : sounds) heardSpans << " " << span.start << "-" << span.end;
    ASSERT_EQ(sounds.size(), 2u) << "the music with the first click, then the second click alone; heard:"
                                 << heardSpans.str();
    EXPECT_LT(sounds[0].start, 1.0) << "the music from the start";
    EXPECT_GT(sounds[1].start - sounds[0].end, 1.0) << "the menu falls silent when the music is off";
    EXPECT_LT(sounds[1].end - sounds[1].start, 0.3) << "then only the click is heard";
    EXPECT_GT(heard.Peak(sounds[1].start, sounds[1].end + 0.01), kLoud) << "the click";
    EXPECT_GT(heard.seconds() - sounds[1].end, 0.3)
        << "the world selector keeps the music off: nothing after the click";
    EXPECT_EQ(SoundTimes(trace(), "Audio/button_click").size(), 2u);
}

// 01-01 with the start of its plan: two machine guns built, the game at double speed so that the
// first enemy reaches them sooner, and a click shortly before the first hit as a time mark. The
// mark is a tap on the hammer button (at its place on the 1280x720 screen), not a scripted click:
// a tap is clicked inside the frame, so its trace line has the time of the frame whose end starts
// its sound, as the hit's has; a scripted click is applied before the frame and stamped with the
// previous frame's time.
TEST_F(ListeningTest, AShotIsHeardWithinAFrameOrTwoOfTheFirstHit) {
    scratch_.Write("plan.jsonl",
                   "{\"at\": 0.5, \"click\": \"BuildCanvas/OpenButton\"}\n"
                   "{\"at\": 1.0, \"click\": \"BuildCanvas/TurretMenu/Turrets/MachineGun\"}\n"
                   "{\"at\": 1.5, \"tap_world\": [-2, 0]}\n"
                   "{\"at\": 1.7, \"tap_world\": [1, 0]}\n"
                   "{\"at\": 2.1, \"click\": \"BuildCanvas/BuildView/OkButton\"}\n"
                   "{\"at\": 2.4, \"key\": \"F\"}\n"
                   "{\"at\": 11.9, \"tap\": [1192, 90]}\n");
    const Recording heard =
        Listen({"--scene", "01-01", "--seconds", "13.5", "--input", scratch_.File("plan.jsonl")});
    const std::vector<double> clicks = SoundTimes(trace(), "Audio/button_click");
    const std::vector<double> shots = SoundTimes(trace(), "Audio/machinegun_shot");
    const long framesToHit =
        SoundFrame(trace(), "Audio/machinegun_shot") - SoundFrame(trace(), "Audio/button_click", 3);
    ASSERT_EQ(clicks.size(), 4u);
    ASSERT_FALSE(shots.empty()) << "no machine gun hit within the run";
    const double markAt = clicks.back();
    ASSERT_GT(shots.front(), markAt + 0.1) << "the first hit came before the time mark";

    // The music starts at the end of the first frame: the file's start is the trace's time 0.
    const std::optional<double> start = heard.FirstAbove(0);
    ASSERT_TRUE(start);
    const double drift = 0.03 * markAt;  // the disk driver's pace, generously
    const std::optional<double> mark = heard.FirstAbove(kLoud, *start + markAt - drift);
    ASSERT_TRUE(mark) << "the time mark's click was not heard";
    ASSERT_LT(*mark, *start + markAt + drift + 0.1) << "the time mark's click was not heard";
    EXPECT_LT(heard.Peak(*mark + 0.1, *mark + (shots.front() - markAt) - 0.1), kLoud)
        << "the music sits under the effects: nothing as loud as a shot until the first hit";
    const std::optional<double> shot = heard.FirstAbove(kLoud, *mark + 0.1);
    ASSERT_TRUE(shot) << "the first hit was not heard";
    const double late = (*shot - *mark) - (shots.front() - markAt);
    std::printf("first hit heard %.1f ms from its frame\n", late * 1000);
    // A frame is 1/60 s, or longer on a busy machine: as long as they were between mark and hit.
    const double frame = std::max(kFrameSeconds, (shots.front() - markAt) / static_cast<double>(framesToHit));
    EXPECT_LT(std::fabs(late), 2 * frame + kBufferSeconds)
        << "the shot sounds " << late << " s from the hit, after the time mark; frames of " << frame << " s";
}

// The whole of 02-08 as its reference plan plays it, last round included, watched at eight times
// the speed: eight times as many sounds at once as in play, and still no sample at full scale.
TEST_F(ListeningTest, NothingClipsInTheBusiestLevel) {
    const std::string replay = scratch_.File("02-08.tdreplay");
    const BinaryResult recorded =
        RunBinary({"--headless", "--scene", "02-08", "--input",
                   std::string(TD_TEST_FIXTURES_DIR) + "/plans/02-08.jsonl", "--seed", "1", "--data-dir",
                   scratch_.File("recording"), "--record", replay});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const Recording heard = Listen({"--replay", replay, "--watch", "--replay-speed", "8"});
    ASSERT_GT(heard.seconds(), 20);
    EXPECT_EQ(SoundTimes(trace(), "Audio/win").size(), 1u) << "the level was played to its end";
    const float peak = heard.Peak();
    EXPECT_LT(peak, 1.0f) << "a sample at full scale";
    EXPECT_GT(peak, 0.5f) << "the battle was heard";
    std::printf("02-08 at 8x: peak %.2f dBFS (%.0f of 32767)\n", Dbfs(peak), peak * 32767);
}

}  // namespace
}  // namespace td::test
