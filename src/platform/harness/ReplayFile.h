#pragma once
// A replay in memory and its file layout (docs/replay-format.md): the header that says how the
// session began, then for every frame the input the engine saw before it ran, its real frame
// time, and what the frame was seen to do (scene loads finished, advertising results, a state
// digest every second). The header and the records come in blocks, each with a CRC-32, so damage
// is found and placed before anything plays. ReadReplay is the strict reader for untrusted files;
// the writing half (ReplayWriter, AppendReplayBlock) is what the recorder and the tests use.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace td {

inline constexpr std::array<char, 8> kReplayMagic = {'T', 'D', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Format 1 had no blocks and no checksums; it is refused with a message that says so.
inline constexpr uint16_t kReplayFormatVersion = 3;
// The signature and the format version, before the first block.
inline constexpr size_t kReplayPreambleBytes = 10;
// A block: u32 length, u32 CRC-32 of those 4 bytes, the payload, u32 CRC-32 of the payload.
inline constexpr size_t kReplayBlockOverhead = 12;

// Limits of the reader; a file beyond them is refused.
struct ReplayLimits {
    static constexpr size_t kFileBytes = 256u << 20;
    static constexpr size_t kBlockBytes = 16u << 20;
    static constexpr size_t kVersionBytes = 64;
    static constexpr size_t kLanguageBytes = 16;
    static constexpr size_t kScenePathBytes = 512;
    static constexpr size_t kSaveFiles = 8;
    static constexpr size_t kSaveNameBytes = 64;
    static constexpr size_t kSaveFileBytes = 4u << 20;
    static constexpr size_t kClickPathBytes = 1024;
    static constexpr size_t kPlaceBytes = 64;
    static constexpr size_t kEventsPerFrame = 4096;
    static constexpr double kFrameSeconds = 3600;
    static constexpr int kScreenPixels = 16384;
    static constexpr int kTouches = 10;
    static constexpr int kAdsModes = 5;
};

enum class ReplayRecord : uint8_t {
    // Before a frame runs, in the order they happened.
    Input = 1,
    Click = 2,
    AppPause = 3,
    Quit = 4,
    Screen = 5,
    WallClock = 6,
    Settings = 7,
    // The frame runs.
    Frame = 16,
    // What the frame was seen to do.
    SceneLoadFinished = 32,
    AdResult = 33,
    StateDigest = 34,
    Place = 35,
    // The session's end.
    End = 48,
};

// Which parts of the input state an Input record carries.
enum ReplayInputPart : uint8_t {
    kInputPointer = 1,
    kInputButtons = 2,
    kInputKeys = 4,
    kInputScroll = 8,
    kInputTouches = 16,
};

struct ReplayTouch {
    int32_t fingerId = 0;
    float x = 0, y = 0;
    float deltaX = 0, deltaY = 0;
    uint8_t phase = 0;  // TouchPhase
};

// The parts of the input state that differ from what the replay's own input holds at that point.
struct ReplayInput {
    uint8_t parts = 0;
    float pointerX = 0, pointerY = 0;
    uint16_t buttons = 0;   // bits 0-2 pressed this frame, 3-5 held, 6-8 released this frame
    uint32_t keysDown = 0;  // a bit for each KeyCode
    uint32_t keysHeld = 0;
    float scroll = 0;
    uint8_t touchCount = 0;
    std::array<ReplayTouch, ReplayLimits::kTouches> touches{};
};

// The player's settings as they were taken in the middle of a session from outside the settings
// screen (at the first frame after a resumed level was handed over), with the device language that
// "device" is read against. A change made on the settings screen needs no record: its input is.
struct ReplaySettings {
    std::string language;        // "device", "en" or "es"
    std::string deviceLanguage;  // the device's language code, at most 16 bytes
    uint8_t textSize = 100;      // percent: 100, 125 or 150
    bool reducedMotion = false;
    uint8_t musicVolume = 100;  // percent, 0 to 100
    uint8_t effectsVolume = 100;
};

struct ReplaySaveFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct ReplayHeader {
    std::string gameVersion;
    uint64_t contentDigest = 0;
    uint64_t seed = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    std::string language;
    uint8_t ads = 0;  // LocalAdsBehaviour
    bool editor = false;
    bool development = false;
    bool reducedMotion = false;  // the player's setting at the start: menus cut instead of sliding
    std::string startScene;
    int64_t startWallClock = 0;
    std::vector<ReplaySaveFile> saves;  // the save files as the session found them
};

struct ReplayEvent {
    ReplayRecord kind = ReplayRecord::Input;
    // Input: index in Replay::inputs; Click: index in Replay::clicks; Place: index in Replay::places;
    // Settings: index in Replay::settings.
    uint32_t index = 0;
    // AppPause: 1 paused, 0 resumed; Screen: width << 32 | height; WallClock: seconds;
    // AdResult: ShowResult; StateDigest: the digest.
    uint64_t value = 0;
};

struct ReplayClick {
    std::string path;
    int32_t line = 0;
};

struct ReplayFrame {
    double realDelta = 0;
    uint32_t firstEvent = 0;  // the events before the frame, then those seen in it
    uint32_t beforeCount = 0;
    uint32_t seenCount = 0;
};

struct ReplayReadError {
    size_t offset = 0;
    std::string message;  // names what was wrong; the frame when inside the frames
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayEvent> events;
    std::vector<ReplayInput> inputs;
    std::vector<ReplayClick> clicks;
    // Where the session stood, in the game's words, each time that changed (the last one counts).
    std::vector<std::string> places;
    std::vector<ReplaySettings> settings;
    uint64_t endDigest = 0;
    bool ended = true;  // false: read without its end record, up to its last whole block
    // The frames of each record block in order (the end record is in the last one). Empty: one
    // block holds everything when the replay is written.
    std::vector<uint32_t> blockFrames;
    // Read without its end record: the bytes of the file up to the end of its last whole block.
    size_t wholeBytes = 0;
    // Read to resume it: a damaged last block left out (the power lost while it was written), the
    // byte it began at and what was wrong with it. Empty: nothing was left out.
    std::optional<ReplayReadError> droppedTail;
};

struct ReplayReadResult {
    std::optional<Replay> replay;
    ReplayReadError error;
    explicit operator bool() const { return replay.has_value(); }
};

// Whether a file must end with its end record, or may have been cut short (a session that crashed
// or is still being recorded): then it is read up to its last whole block. Damage inside the
// blocks is refused either way, but for an interrupted session taken up to be resumed
// (Resumable): there the last block alone may be damaged, with nothing readable after it (zeros,
// garbage, a length that cannot be), as a power loss leaves a file whose tail had not reached the
// disk; it is left out and the session read up to the whole blocks before it (droppedTail).
enum class ReplayEnding { Required, Optional, Resumable };

ReplayReadResult ReadReplay(std::span<const uint8_t> bytes, ReplayEnding ending = ReplayEnding::Required);
// The file of a replay in memory (tools and tests that change one).
std::vector<uint8_t> WriteReplay(const Replay& replay);

// CRC-32 (zlib's, as in gzip and PNG) of some bytes.
uint32_t ReplayCrc(std::span<const uint8_t> bytes);
// The 8 bytes that open a block of `payloadBytes` and the 4 that close it around `payload`.
std::array<uint8_t, 8> ReplayBlockHead(size_t payloadBytes);
std::array<uint8_t, 4> ReplayBlockTail(std::span<const uint8_t> payload);
// Appends `payload` to a file as one block.
void AppendReplayBlock(std::vector<uint8_t>& file, std::span<const uint8_t> payload);

// A file's bytes in one read; none when it cannot be read or is larger than `limit`.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& file, size_t limit);

// Appends records in the file's layout to a byte buffer. The recorder reserves the buffer once,
// so appending allocates nothing.
class ReplayWriter {
  public:
    explicit ReplayWriter(std::vector<uint8_t>& out) : out_(out) {}

    // The signature, the format and the header in its own block: what a file begins with.
    void Header(const ReplayHeader& header);
    // The header's fields alone, the payload of the header block.
    void HeaderFields(const ReplayHeader& header);
    // The records below go into blocks (AppendReplayBlock); a block holds whole frames.
    void Input(const ReplayInput& input);
    void Click(const std::string& path, int32_t line);
    void AppPause(bool paused);
    void Quit();
    void Screen(int32_t width, int32_t height);
    void WallClock(int64_t seconds);
    void Settings(const ReplaySettings& settings);
    void Frame(double realDelta);
    void SceneLoadFinished();
    void AdResult(uint8_t result);
    void StateDigest(uint64_t digest);
    void Place(const std::string& place);
    void End(uint64_t frames, uint64_t digest);

    void U8(uint8_t value) { out_.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void U64(uint64_t value);
    void F32(float value);
    void F64(double value);
    void String8(const std::string& text);
    void String16(const std::string& text);

  private:
    std::vector<uint8_t>& out_;
};

}  // namespace td
