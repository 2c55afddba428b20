/*
 * Reads and writes replays: a signature and version, then blocks that each carry CRC-32s of their
 * length and payload, the first holding the header and the rest the frame records. Reading goes in
 * layers: ReadReplay checks the preamble, ScanBlocks finds the intact blocks, JoinRecordBlocks
 * lays their payloads end to end, and ReadFrames turns the records into frames, events and side
 * tables. Errors travel as a thrown Failure that ReadReplay turns into the result's error;
 * ReadRecords alone decides whether a cut or damaged end may be dropped. ReplayWriter mirrors the
 * reading functions field by field, so a change to one side needs the same change to the other.
 */
#include "platform/harness/ReplayFile.h"

#include "platform/core/PlayerSettings.h"
#include "platform/core/RegularFile.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

namespace td {
namespace {

// Cursor::Read, LittleU32 and the block head and tail copy integers straight between memory and
// file, which gives the file's byte order only on a little-endian machine.
static_assert(std::endian::native == std::endian::little,
              "the replay layout is written as it lies in memory");

// Thrown by the reading code and also kept as a plain value in BlockScan::stop. The message
// already contains the place, so `offset` is there for callers that need the number itself.
struct Failure {
    size_t offset;
    std::string message;
    bool truncated = false;  // the bytes ran out inside a record
};

// A part outside this set is refused rather than skipped: its length is unknown, so nothing after
// it could be found.
constexpr uint8_t kKnownInputParts =
    kInputPointer | kInputButtons | kInputKeys | kInputScroll | kInputTouches;
// The three header flags: 1 editor, 2 development, 4 reduced motion.
constexpr uint8_t kKnownFlags = 7;
// Frame counts are stored as 32-bit numbers in `blockFrames`, so no more frames than that are
// taken.
constexpr uint64_t kMaxFrames = 0xFFFFFFFFu;

// Where the reader stands within a frame: ahead of its Frame record, or past it, among the records
// of what the frame did.
enum class Phase { Before, Seen };

// Types 1 to 7 lead up to a frame and belong to the Frame record that follows them. ReadFrames
// relies on this to see where one frame stops and the next starts.
bool IsBefore(ReplayRecord kind) {
    return static_cast<uint8_t>(kind) >= 1 && static_cast<uint8_t>(kind) <= 7;
}

// Names for error messages only. There is no default case, so that a compiler can warn about a
// record kind left out.
const char* RecordName(ReplayRecord kind) {
    switch (kind) {
        case ReplayRecord::Input:
            return "input";
        case ReplayRecord::Click:
            return "click";
        case ReplayRecord::AppPause:
            return "app pause";
        case ReplayRecord::Quit:
            return "quit";
        case ReplayRecord::Screen:
            return "screen size";
        case ReplayRecord::WallClock:
            return "wall clock";
        case ReplayRecord::Settings:
            return "settings";
        case ReplayRecord::Frame:
            return "frame";
        case ReplayRecord::SceneLoadFinished:
            return "scene load finished";
        case ReplayRecord::AdResult:
            return "advertising result";
        case ReplayRecord::StateDigest:
            return "state digest";
        case ReplayRecord::Place:
            return "place";
        case ReplayRecord::End:
            return "end";
    }
    return "?";
}

// Must list the same numbers as ReplayRecord: ReadFrames casts a type byte to the enum only after
// this check, and a new kind missing here is refused as unknown.
bool KnownRecord(uint8_t type) {
    return (type >= 1 && type <= 7) || type == 16 || type == 32 || type == 33 || type == 34 || type == 35 ||
           type == 48;
}

// Where a stretch of the bytes a cursor reads lies in the file: the cursor reads a block's payload,
// or the record blocks' payloads one after the other, and names places by their file offsets.
struct Place {
    size_t from = 0;  // offset in the cursor's bytes
    size_t file = 0;  // the same byte's offset in the file
};

// Reads the bytes front to back; every failure names its offset in the file and, once the frames
// have begun, the frame.
class Cursor {
  public:
    // The bytes are only viewed, so they must outlive the cursor. `places` must be sorted by
    // `from`, because FileOffset searches it by halves; it may be empty when the bytes start at
    // the file's first byte.
    Cursor(std::span<const uint8_t> bytes, std::vector<Place> places)
        : bytes_(bytes), places_(std::move(places)) {}

    size_t offset() const { return offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }
    void SetFrame(uint64_t frame) { frame_ = frame; }
    // Finds the last stretch that starts at or before `at`. With places {0, 108} and {100, 220},
    // offset 99 gives 207 and offset 100 gives 220: the end of one stretch counts as the start of
    // the next. Without places the offset is returned as it is.
    size_t FileOffset(size_t at) const {
        const auto after =
            std::upper_bound(places_.begin(), places_.end(), at,
                             [](size_t value, const Place& place) { return value < place.from; });
        if (after == places_.begin()) return at;
        const Place& place = *std::prev(after);
        return place.file + (at - place.from);
    }

    [[noreturn]] void Fail(const std::string& message, size_t at, bool truncated = false) const {
        const size_t file = FileOffset(at);
        if (frame_)
            throw Failure{file, fmt::format("byte {}, frame {}: {}", file, *frame_, message), truncated};
        throw Failure{file, fmt::format("byte {}: {}", file, message), truncated};
    }
    // Names the place reached so far, which lies after the value just read. To blame the value
    // itself, callers note offset() before reading and pass that.
    [[noreturn]] void Fail(const std::string& message) const { Fail(message, offset_); }

    // Everything read passes through here, so this is the one bounds check. It compares with what
    // is left instead of adding to the offset, which a huge count could overflow. Running out is
    // marked as truncated, which lets ReadRecords tell a cut file from a wrong one.
    std::span<const uint8_t> Take(size_t count, const char* what) {
        if (bytes_.size() - offset_ < count) {
            Fail(fmt::format("the file ends inside {} (truncated: {} more bytes expected, {} left)", what,
                             count, bytes_.size() - offset_),
                 offset_, true);
        }
        const std::span<const uint8_t> taken = bytes_.subspan(offset_, count);
        offset_ += count;
        return taken;
    }
    template <typename T>
    T Read(const char* what) {
        T value;
        // Copied rather than cast, since a value may start at any byte and need not be aligned.
        std::memcpy(&value, Take(sizeof(T), what).data(), sizeof(T));
        return value;
    }
    uint8_t U8(const char* what) { return Read<uint8_t>(what); }
    uint16_t U16(const char* what) { return Read<uint16_t>(what); }
    uint32_t U32(const char* what) { return Read<uint32_t>(what); }
    uint64_t U64(const char* what) { return Read<uint64_t>(what); }
    int32_t I32(const char* what) { return Read<int32_t>(what); }
    int64_t I64(const char* what) { return Read<int64_t>(what); }
    // NaN and infinity are refused here, so range checks made on the value later need not consider
    // them; a NaN would slip through a test such as `value < 0`.
    float Finite32(const char* what) {
        const size_t at = offset_;
        const float value = Read<float>(what);
        if (!std::isfinite(value)) Fail(fmt::format("{} is not a finite number", what), at);
        return value;
    }
    double Finite64(const char* what) {
        const size_t at = offset_;
        const double value = Read<double>(what);
        if (!std::isfinite(value)) Fail(fmt::format("{} is not a finite number", what), at);
        return value;
    }
    std::string Text(size_t length, size_t limit, const char* what) {
        // The limit comes before Take, so an overlong text is reported as such and not as a
        // truncated file.
        if (length > limit)
            Fail(fmt::format("{} is {} bytes long; at most {} are allowed", what, length, limit));
        const std::span<const uint8_t> taken = Take(length, what);
        return {reinterpret_cast<const char*>(taken.data()), taken.size()};
    }
    std::string String8(size_t limit, const char* what) { return Text(U8(what), limit, what); }
    std::string String16(size_t limit, const char* what) { return Text(U16(what), limit, what); }

  private:
    std::span<const uint8_t> bytes_;
    std::vector<Place> places_;
    size_t offset_ = 0;
    std::optional<uint64_t> frame_;
};

// Accepts a single path component: no separators of either kind, no embedded zero byte, and
// neither of the two special directory names.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

// Reads the count, then for each save its name, length and bytes, in the order HeaderFields writes
// them.
void ReadSaves(Cursor& in, ReplayHeader& header) {
    const size_t at = in.offset();
    const uint8_t count = in.U8("the number of save files");
    if (count > ReplayLimits::kSaveFiles) {
        in.Fail(fmt::format("{} save files; at most {} are allowed", count, ReplayLimits::kSaveFiles), at);
    }
    for (uint8_t i = 0; i < count; ++i) {
        const size_t nameAt = in.offset();
        ReplaySaveFile save;
        save.name = in.String8(ReplayLimits::kSaveNameBytes, "a save file's name");
        if (!PlainFileName(save.name))
            in.Fail(fmt::format("'{}' is not a plain file name", save.name), nameAt);
        // Names must be unique, as two saves of one name would leave open which bytes count.
        // Comparing with all earlier ones is affordable because the count is limited above.
        for (const ReplaySaveFile& earlier : header.saves) {
            if (earlier.name == save.name)
                in.Fail(fmt::format("the save file '{}' comes twice", save.name), nameAt);
        }
        const size_t sizeAt = in.offset();
        const uint32_t size = in.U32("a save file's length");
        // Checked before the bytes are taken, so the message tells an oversized save from a file
        // that ends early.
        if (size > ReplayLimits::kSaveFileBytes) {
            in.Fail(fmt::format("the save file '{}' is {} bytes long; at most {} are allowed", save.name,
                                size, ReplayLimits::kSaveFileBytes),
                    sizeAt);
        }
        const std::span<const uint8_t> bytes = in.Take(size, "a save file");
        save.bytes.assign(bytes.begin(), bytes.end());
        header.saves.push_back(std::move(save));
    }
}

// The signature is checked before the version, so that a file of another kind is not reported as
// an unknown format. A file too short for either fails in Take as truncated.
void ReadPreamble(Cursor& in) {
    const std::span<const uint8_t> magic = in.Take(kReplayMagic.size(), "the file's signature");
    if (std::memcmp(magic.data(), kReplayMagic.data(), kReplayMagic.size()) != 0) {
        in.Fail("not a replay file (it does not begin with \"TDREPLAY\")", 0);
    }
    const size_t versionAt = in.offset();
    const uint16_t format = in.U16("the format version");
    // Formats 1 and 2 get their own messages to tell the player why the file is refused; any other
    // number but the current one falls through to the general message.
    if (format == 1) {
        in.Fail(fmt::format("replay format 1 carries no checksums and is not played any more (this game "
                            "reads format {}); record the session again",
                            kReplayFormatVersion),
                versionAt);
    }
    if (format == 2) {
        in.Fail(fmt::format("replay format 2 keeps 16 keys, too few for this game's (this game reads "
                            "format {}); record the session again",
                            kReplayFormatVersion),
                versionAt);
    }
    if (format != kReplayFormatVersion) {
        in.Fail(fmt::format("replay format {} is not known here (this game reads format {})", format,
                            kReplayFormatVersion),
                versionAt);
    }
}

// The order of the reads is the file layout and must match ReplayWriter::HeaderFields. The cursor
// covers the payload of block 1 alone.
ReplayHeader ReadHeader(Cursor& in) {
    ReplayHeader header;
    header.gameVersion = in.String8(ReplayLimits::kVersionBytes, "the game version");
    header.contentDigest = in.U64("the content digest");
    header.seed = in.U64("the seed");
    // Width and height are read before either is judged, so the message can show both; it points
    // at the width.
    const size_t screenAt = in.offset();
    header.screenWidth = in.I32("the screen width");
    header.screenHeight = in.I32("the screen height");
    const auto inRange = [](int32_t pixels) { return pixels >= 1 && pixels <= ReplayLimits::kScreenPixels; };
    if (!inRange(header.screenWidth) || !inRange(header.screenHeight)) {
        in.Fail(
            fmt::format("a screen of {}x{} pixels is out of range", header.screenWidth, header.screenHeight),
            screenAt);
    }
    header.language = in.String8(ReplayLimits::kLanguageBytes, "the language");
    const size_t adsAt = in.offset();
    header.ads = in.U8("the advertising mode");
    if (header.ads >= ReplayLimits::kAdsModes)
        in.Fail(fmt::format("advertising mode {} is unknown", header.ads), adsAt);
    const size_t flagsAt = in.offset();
    const uint8_t flags = in.U8("the flags");
    // Unknown bits are refused, since ignoring them would play a session under conditions other
    // than the recorded ones.
    if ((flags & ~kKnownFlags) != 0) in.Fail(fmt::format("unknown flags {:#04x}", flags), flagsAt);
    header.editor = (flags & 1) != 0;
    header.development = (flags & 2) != 0;
    header.reducedMotion = (flags & 4) != 0;
    header.startScene = in.String16(ReplayLimits::kScenePathBytes, "the start scene");
    if (header.startScene.empty()) in.Fail("the start scene is empty");
    header.startWallClock = in.I64("the wall clock at the start");
    ReadSaves(in, header);
    // AtEnd means the end of the header's block here, not of the file. Left-over bytes show that
    // writer and reader disagree about the fields.
    if (!in.AtEnd()) in.Fail("bytes after the header in its block");
    return header;
}

void ReadTouch(Cursor& in, ReplayTouch& touch) {
    touch.fingerId = in.I32("a touch's finger id");
    touch.x = in.Finite32("a touch's x");
    touch.y = in.Finite32("a touch's y");
    touch.deltaX = in.Finite32("a touch's movement x");
    touch.deltaY = in.Finite32("a touch's movement y");
    const size_t at = in.offset();
    touch.phase = in.U8("a touch's phase");
    if (touch.phase > 4) in.Fail(fmt::format("touch phase {} is unknown (0 to 4)", touch.phase), at);
}

// The first byte is a set of bits telling which fields follow, in the fixed order pointer,
// buttons, keys, wheel, touches. With the pointer and wheel bits set, exactly three floats follow,
// 12 bytes; fields left out keep ReplayInput's defaults.
ReplayInput ReadInput(Cursor& in) {
    ReplayInput input;
    const size_t at = in.offset();
    input.parts = in.U8("the input parts");
    // An empty set is refused too: such a record would carry no input at all.
    if (input.parts == 0 || (input.parts & ~kKnownInputParts) != 0) {
        in.Fail(fmt::format("input parts {:#04x} are not a known set", input.parts), at);
    }
    if (input.parts & kInputPointer) {
        input.pointerX = in.Finite32("the pointer's x");
        input.pointerY = in.Finite32("the pointer's y");
    }
    if (input.parts & kInputButtons) {
        const size_t buttonsAt = in.offset();
        input.buttons = in.U16("the buttons");
        // Nine button bits are known, so 0x01ff is the highest value accepted.
        if (input.buttons >= (1u << 9))
            in.Fail(fmt::format("unknown button bits {:#06x}", input.buttons), buttonsAt);
    }
    if (input.parts & kInputKeys) {
        input.keysDown = in.U32("the keys pressed");
        input.keysHeld = in.U32("the keys held");
    }
    if (input.parts & kInputScroll) input.scroll = in.Finite32("the wheel");
    if (input.parts & kInputTouches) {
        const size_t countAt = in.offset();
        input.touchCount = in.U8("the number of touches");
        // The count must be checked before the loop, which uses it to index `input.touches`.
        if (input.touchCount > ReplayLimits::kTouches) {
            in.Fail(
                fmt::format("{} touches; at most {} are allowed", input.touchCount, ReplayLimits::kTouches),
                countAt);
        }
        for (uint8_t i = 0; i < input.touchCount; ++i) ReadTouch(in, input.touches[i]);
    }
    return input;
}

ReplaySettings ReadSettings(Cursor& in) {
    ReplaySettings settings;
    const size_t languageAt = in.offset();
    settings.language = in.String8(ReplayLimits::kLanguageBytes, "the settings' language");
    // PlayerSettings decides which languages and text sizes are valid, so the messages here have
    // to be kept in step with it.
    if (!PlayerSettings::IsLanguage(settings.language))
        in.Fail(fmt::format("the settings' language '{}' is not device, en or es", settings.language),
                languageAt);
    settings.deviceLanguage = in.String8(ReplayLimits::kLanguageBytes, "the device language");
    const size_t sizeAt = in.offset();
    settings.textSize = in.U8("the text size");
    if (!PlayerSettings::IsTextSize(settings.textSize))
        in.Fail(fmt::format("a text size of {} % is not 100, 125 or 150", settings.textSize), sizeAt);
    const size_t motionAt = in.offset();
    const uint8_t motion = in.U8("the reduced motion flag");
    // A flag byte of 2 or more is refused instead of being read as true; the pause flag is treated
    // the same way.
    if (motion > 1) in.Fail("the reduced motion flag is neither 0 nor 1", motionAt);
    settings.reducedMotion = motion == 1;
    // Music first, then effects, the order ReplayWriter::Settings uses.
    for (uint8_t* volume : {&settings.musicVolume, &settings.effectsVolume}) {
        const size_t at = in.offset();
        *volume = in.U8("a volume");
        if (*volume > 100) in.Fail(fmt::format("a volume of {} % is out of range (0 to 100)", *volume), at);
    }
    return settings;
}

// Reads one record's body into `event` (and the replay's side tables).
void ReadBody(Cursor& in, ReplayRecord kind, ReplayEvent& event, Replay& replay) {
    // Small bodies go into `event.value`; larger ones go into a table of the replay, with
    // `event.index` as their position there. The caller appends the event once this returns, so a
    // body that fails leaves no event behind.
    switch (kind) {
        case ReplayRecord::Input:
            // The size before the push is the index the new entry will have.
            event.index = static_cast<uint32_t>(replay.inputs.size());
            replay.inputs.push_back(ReadInput(in));
            return;
        case ReplayRecord::Click: {
            ReplayClick click;
            click.line = in.I32("a click's script line");
            click.path = in.String16(ReplayLimits::kClickPathBytes, "a click's button path");
            event.index = static_cast<uint32_t>(replay.clicks.size());
            replay.clicks.push_back(std::move(click));
            return;
        }
        case ReplayRecord::AppPause: {
            const size_t at = in.offset();
            event.value = in.U8("the pause flag");
            if (event.value > 1) in.Fail("the pause flag is neither 0 nor 1", at);
            return;
        }
        case ReplayRecord::Screen: {
            const size_t at = in.offset();
            const int32_t width = in.I32("the screen width");
            const int32_t height = in.I32("the screen height");
            if (width < 1 || height < 1 || width > ReplayLimits::kScreenPixels ||
                height > ReplayLimits::kScreenPixels) {
                in.Fail(fmt::format("a screen of {}x{} pixels is out of range", width, height), at);
            }
            // Both sizes share one number, the width in the upper 32 bits: 1920x1080 is stored as
            // 1920 << 32 | 1080. The range check above rules out negative values, whose sign bits
            // would otherwise be misread. WriteReplay splits it again.
            event.value = static_cast<uint64_t>(width) << 32 | static_cast<uint32_t>(height);
            return;
        }
        case ReplayRecord::WallClock:
            // The signed time is kept as the same 64 bits and cast back in WriteReplay, so times
            // before the epoch survive.
            event.value = static_cast<uint64_t>(in.I64("the wall clock"));
            return;
        case ReplayRecord::Settings:
            event.index = static_cast<uint32_t>(replay.settings.size());
            replay.settings.push_back(ReadSettings(in));
            return;
        case ReplayRecord::AdResult: {
            const size_t at = in.offset();
            event.value = in.U8("the advertising result");
            if (event.value > 2)
                in.Fail(fmt::format("advertising result {} is unknown (0 to 2)", event.value), at);
            return;
        }
        case ReplayRecord::StateDigest:
            event.value = in.U64("the state digest");
            return;
        case ReplayRecord::Place:
            event.index = static_cast<uint32_t>(replay.places.size());
            replay.places.push_back(in.String8(ReplayLimits::kPlaceBytes, "a place"));
            return;
        // Quit and SceneLoadFinished consist of their type byte alone. Frame and End are handled
        // in ReadFrames and do not get here.
        case ReplayRecord::Quit:
        case ReplayRecord::SceneLoadFinished:
        case ReplayRecord::Frame:
        case ReplayRecord::End:
            return;
    }
}

// The sizes of the replay's tables after the last whole frame.
struct WholeFrames {
    // ReadRecords cuts the tables back to these sizes when the bytes run out. Zeros mean that no
    // frame has been completed yet.
    size_t frames = 0, events = 0, inputs = 0, clicks = 0, places = 0, settings = 0;
};

// The records after the header: frames, each with what came before it and what it was seen to do.
// `blockEnds` are the offsets where the record blocks end: a block holds whole frames only.
void ReadFrames(Cursor& in, Replay& replay, WholeFrames& whole, const std::vector<size_t>& blockEnds) {
    ReplayFrame open;  // the frame being gathered
    Phase phase = Phase::Before;
    bool frameSeen = false;  // `open` has its Frame record
    bool digestSeen = false;
    // `blocksPassed` counts record blocks already closed, without the header's; `framesInBlocks`
    // is how many frames those blocks hold together.
    size_t blocksPassed = 0;
    size_t framesInBlocks = 0;
    // A frame has no end mark of its own. It is closed when the next one starts, when its block
    // ends or when the End record comes, so each of those places calls this.
    const auto closeFrame = [&] {
        replay.frames.push_back(open);
        open = ReplayFrame{};
        // The next frame's events start where the table ends now; this has to follow the reset of
        // `open`, which would clear it.
        open.firstEvent = static_cast<uint32_t>(replay.events.size());
        frameSeen = false;
        digestSeen = false;
        phase = Phase::Before;
        // Messages count frames from 1, so after 3 closed frames the cursor is in frame 4.
        in.SetFrame(replay.frames.size() + 1);
        // Noted last, when frame and tables agree, so that these sizes can be cut back to at any
        // later failure.
        whole = {replay.frames.size(), replay.events.size(), replay.inputs.size(),
                 replay.clicks.size(), replay.places.size(), replay.settings.size()};
    };
    // Runs when the cursor stands exactly on a block's end. The last frame can be closed there
    // because no frame continues in the next block.
    const auto closeBlock = [&] {
        if (frameSeen) closeFrame();
        // Records wait for a Frame record that did not come before the block ended. The block
        // number is `blocksPassed` + 2 because the header is block 1, making the first record
        // block number 2. The offset is stepped back by one because the end itself would be placed
        // in the following block.
        if (open.beforeCount > 0) {
            in.Fail(
                fmt::format("block {} ends inside a frame (a block holds whole frames)", blocksPassed + 2),
                in.offset() - 1);
        }
        replay.blockFrames.push_back(static_cast<uint32_t>(replay.frames.size() - framesInBlocks));
        framesInBlocks = replay.frames.size();
        ++blocksPassed;
    };
    in.SetFrame(1);
    while (true) {
        while (blocksPassed < blockEnds.size() && in.offset() == blockEnds[blocksPassed]) closeBlock();
        // Blocks ending here were closed just above, so `whole` already includes their frames when
        // this is thrown. It is marked as truncated because a session that was cut off looks like
        // this.
        if (in.AtEnd()) in.Fail("the file ends without its end record (truncated)", in.offset(), true);
        const size_t at = in.offset();
        const uint8_t type = in.U8("a record type");
        // Checked before the cast, so the code below deals with known kinds only.
        if (!KnownRecord(type)) in.Fail(fmt::format("unknown record type {}", type), at);
        const auto kind = static_cast<ReplayRecord>(type);
        if (kind == ReplayRecord::End) {
            if (frameSeen) closeFrame();
            // Input and other leading records need a frame to take effect in; at the end there is
            // none left.
            if (open.beforeCount > 0) in.Fail("input after the last frame", at);
            // Closing the last frame moved the cursor's frame on by one; this sets it back so that
            // messages name the last real frame.
            in.SetFrame(replay.frames.size());
            const uint64_t frames = in.U64("the frame count");
            // The count catches whole blocks missing from the file, which the CRC-32 of each
            // single block cannot show.
            if (frames != replay.frames.size()) {
                in.Fail(fmt::format("the end record counts {} frames, the file holds {}", frames,
                                    replay.frames.size()),
                        at);
            }
            replay.endDigest = in.U64("the end digest");
            if (!in.AtEnd()) in.Fail("bytes after the end record");
            // The last block is entered here because the return skips closeBlock. If 300 frames
            // lay in earlier blocks and there are 500 in all, 200 is added.
            replay.blockFrames.push_back(static_cast<uint32_t>(replay.frames.size() - framesInBlocks));
            return;
        }
        // A leading record after a Frame record starts the next frame. For Input, Frame,
        // StateDigest, Input, the second Input closes frame 1 with one event before and one seen,
        // and frame 2 starts at event 2.
        if (IsBefore(kind) && frameSeen) closeFrame();
        if (kind == ReplayRecord::Frame) {
            // Two Frame records in a row are normal: the second frame simply had nothing before
            // it.
            if (frameSeen) closeFrame();
            if (replay.frames.size() >= kMaxFrames) in.Fail("too many frames", at);
            open.realDelta = in.Finite64("the frame time");
            // Negative or overlong times are refused; the offset is `at` + 1 because the time
            // starts after the type byte.
            if (open.realDelta < 0 || open.realDelta > ReplayLimits::kFrameSeconds) {
                in.Fail(fmt::format("a frame time of {} s is out of range (0 to {})", open.realDelta,
                                    ReplayLimits::kFrameSeconds),
                        at + 1);
            }
            frameSeen = true;
            phase = Phase::Seen;
            // A Frame record makes no event: its time is kept in the ReplayFrame, and WriteReplay
            // produces the record from there.
            continue;
        }
        if (!IsBefore(kind) && !frameSeen) {
            in.Fail(fmt::format("a {} record before its frame record", RecordName(kind)), at);
        }
        // The digest closes a frame's seen records: there may be one at most, and nothing seen may
        // follow it. Leading records are not affected, since closeFrame has just cleared both
        // `digestSeen` and `phase` for them.
        if (kind == ReplayRecord::StateDigest) {
            if (digestSeen) in.Fail("a second state digest in one frame", at);
            digestSeen = true;
        } else if (phase == Phase::Seen && digestSeen) {
            in.Fail(fmt::format("a {} record after the frame's state digest", RecordName(kind)), at);
        }
        // Counts the records on both sides of the Frame record together, and stops before the body
        // of the one too many is read.
        if (open.beforeCount + open.seenCount >= ReplayLimits::kEventsPerFrame) {
            in.Fail(fmt::format("more than {} records in one frame", ReplayLimits::kEventsPerFrame), at);
        }
        ReplayEvent event;
        event.kind = kind;
        ReadBody(in, kind, event, replay);
        replay.events.push_back(event);
        // The counts are what splits a frame's run of events: first `beforeCount` leading ones,
        // then `seenCount` seen ones, all from `firstEvent` on.
        if (IsBefore(kind)) {
            ++open.beforeCount;
        } else {
            ++open.seenCount;
        }
    }
}

// The caller must make sure that four bytes are there; no bounds are checked here.
uint32_t LittleU32(const uint8_t* bytes) {
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

struct Block {
    size_t at = 0;  // the block's first byte in the file
    // A view into the file's bytes, which must therefore outlive the scan.
    std::span<const uint8_t> payload;
};

// The blocks of a file, checked against their CRC-32s, up to the first that is damaged or cut
// short: `stop` says which and where.
struct BlockScan {
    std::vector<Block> blocks;
    std::optional<Failure> stop;
    // True for a wrong CRC-32 or an impossible length, false when the file merely stops early or
    // has no fault in its blocks. ReadRecords treats the two cases differently.
    bool damaged() const { return stop && !stop->truncated; }
};

std::string BlockName(size_t number) {
    return number == 1 ? "block 1 (the header)" : fmt::format("block {}", number);
}

// A block is a 4-byte length, the CRC-32 of those four bytes, the payload and the payload's
// CRC-32. Scanning stops at the first bad block, because where the next one starts depends on this
// one's length.
BlockScan ScanBlocks(std::span<const uint8_t> file) {
    BlockScan scan;
    size_t at = kReplayPreambleBytes;
    const auto stop = [&](size_t where, std::string message, bool truncated) {
        scan.stop = Failure{where, fmt::format("byte {}: {}", where, message), truncated};
    };
    while (at < file.size() && !scan.stop) {
        const size_t number = scan.blocks.size() + 1;
        const size_t left = file.size() - at;
        // Fewer than 8 bytes cannot hold a length and its CRC-32. This check also keeps `left - 8`
        // below from wrapping.
        if (left < 8) {
            stop(at, fmt::format("the file ends inside the head of {} (truncated)", BlockName(number)), true);
            break;
        }
        const uint32_t length = LittleU32(&file[at]);
        const uint32_t lengthCrc = LittleU32(&file[at + 4]);
        // The length is verified before it is used. Otherwise a damaged length that came out too
        // large would look like a file cut short, which may be tolerated, instead of damage.
        if (ReplayCrc(file.subspan(at, 4)) != lengthCrc) {
            stop(at,
                 fmt::format("the length of {} is damaged (its CRC-32 does not match)", BlockName(number)),
                 false);
            break;
        }
        if (length == 0 || length > ReplayLimits::kBlockBytes) {
            stop(at,
                 fmt::format("{} holds {} bytes; 1 to {} are allowed", BlockName(number), length,
                             ReplayLimits::kBlockBytes),
                 false);
            break;
        }
        // The length is widened before 4 is added, so the sum cannot wrap at 32 bits. With a
        // length of 100 and 50 bytes after the head, the message says 104 expected, 50 left.
        if (left - 8 < size_t{length} + 4) {
            stop(at,
                 fmt::format("the file ends inside {} (truncated: {} more bytes expected, {} left)",
                             BlockName(number), size_t{length} + 4, left - 8),
                 true);
            break;
        }
        const std::span<const uint8_t> payload = file.subspan(at + 8, length);
        const uint32_t recorded = LittleU32(&file[at + 8 + length]);
        const uint32_t computed = ReplayCrc(payload);
        if (recorded != computed) {
            // The range given covers the whole block, with its head and tail, both ends included.
            stop(at,
                 fmt::format(
                     "{} (bytes {} to {}) is damaged: its CRC-32 is {:#010x}, its bytes give {:#010x}",
                     BlockName(number), at, at + kReplayBlockOverhead + length - 1, recorded, computed),
                 false);
            break;
        }
        scan.blocks.push_back({at, payload});
        at += kReplayBlockOverhead + length;
    }
    return scan;
}

// The record blocks' payloads one after the other, where each lies in the file, and where each ends.
struct Records {
    // A cursor only views `bytes`, so this must stay alive and unchanged while one reads from it.
    std::vector<uint8_t> bytes;
    std::vector<Place> places;
    std::vector<size_t> ends;
};

// Joins all blocks but the first, which is the header. For payloads of 100 and 50 bytes in blocks
// at 500 and 612, places are {0, 508} and {100, 620}, and ends are 100 and 150.
Records JoinRecordBlocks(const std::vector<Block>& blocks) {
    Records records;
    size_t total = 0;
    for (size_t i = 1; i < blocks.size(); ++i) total += blocks[i].payload.size();
    records.bytes.reserve(total);
    for (size_t i = 1; i < blocks.size(); ++i) {
        // Must come before the insert, while the size is still the start of this payload; 8 skips
        // the block's head.
        records.places.push_back({records.bytes.size(), blocks[i].at + 8});
        records.bytes.insert(records.bytes.end(), blocks[i].payload.begin(), blocks[i].payload.end());
        records.ends.push_back(records.bytes.size());
    }
    return records;
}

// The damaged block, placed by the first frame it holds as well as by its bytes.
Failure DamageFrom(const Failure& damage, size_t wholeFrames) {
    // Damage starts in the frame after the last whole one: with 120 whole frames the message says
    // from frame 121 on.
    return {damage.offset, fmt::format("{} (from frame {} on)", damage.message, wholeFrames + 1), false};
}

// Whether a whole block (its length and its payload matching their CRC-32s) begins anywhere in
// the file after `from`: damage followed by readable blocks is damage inside the file, not a tail
// that never reached the disk.
bool WholeBlockAfter(std::span<const uint8_t> file, size_t from) {
    // Tries every byte, because a damaged length gives no hint of where the next block starts. The
    // cheap tests come first, and the length's own CRC-32 rules out nearly all chance matches
    // before a payload has to be summed.
    for (size_t at = from + 1; at + kReplayBlockOverhead < file.size(); ++at) {
        const uint32_t length = LittleU32(&file[at]);
        if (length == 0 || length > ReplayLimits::kBlockBytes) continue;
        // The loop condition guarantees that this subtraction does not go below zero.
        if (file.size() - at - kReplayBlockOverhead < length) continue;
        if (ReplayCrc(file.subspan(at, 4)) != LittleU32(&file[at + 4])) continue;
        if (ReplayCrc(file.subspan(at + 8, length)) == LittleU32(&file[at + 8 + length])) return true;
    }
    return false;
}

// The records are read first, from the intact blocks only; what stopped the scan is looked at
// afterwards. A cut or damaged file is thus known to hold its frames up to that point before
// `ending` decides whether they may be kept.
void ReadRecords(std::span<const uint8_t> file, const BlockScan& scan, ReplayEnding ending, Replay& replay) {
    const Records records = JoinRecordBlocks(scan.blocks);
    Cursor in(records.bytes, records.places);
    WholeFrames whole;
    try {
        ReadFrames(in, replay, whole, records.ends);
    } catch (const Failure& failure) {
        // The blocks read here matched their CRC-32s, so a failure other than running out is a
        // fault in the records themselves and is passed on whatever `ending` says.
        if (!failure.truncated) throw;
        if (scan.damaged()) {
            const Failure damage = DamageFrom(*scan.stop, whole.frames);
            // Damage is dropped only for Resumable, and only when no readable block follows.
            // Otherwise frames from the middle of the session would be lost unnoticed. The dropped
            // part is still reported in `droppedTail`.
            if (ending != ReplayEnding::Resumable || WholeBlockAfter(file, damage.offset)) throw damage;
            replay.droppedTail = ReplayReadError{damage.offset, damage.message};
        }
        // The scan's message is preferred, as it names the block that was cut. Without one, the
        // file ended neatly between two blocks and only the End record is lacking.
        if (ending == ReplayEnding::Required) throw scan.stop ? *scan.stop : failure;
        // A session that did not end: what it holds up to its last whole block.
        replay.frames.resize(whole.frames);
        // All tables are cut back to the same frame, so that no event is left without its frame
        // and the indices of those kept still match their tables.
        replay.events.resize(whole.events);
        replay.inputs.resize(whole.inputs);
        replay.clicks.resize(whole.clicks);
        replay.places.resize(whole.places);
        replay.settings.resize(whole.settings);
        replay.ended = false;
        const Block& last = scan.blocks.back();
        // The length of the file up to and including its last intact block. If that block starts
        // at 612 with a payload of 50, this is 612 + 12 + 50 = 674. There is a last block because
        // ReadReplay turns away a scan without any.
        replay.wholeBytes = last.at + kReplayBlockOverhead + last.payload.size();
        return;
    }
    // The End record was reached, yet the scan had stopped on something behind the last intact
    // block. A further intact block would already have failed in ReadFrames.
    if (scan.stop)
        throw Failure{scan.stop->offset,
                      fmt::format("byte {}: bytes after the end record", scan.stop->offset)};
}

}  // namespace

// Gives back either a replay or an error with its offset. The replay is built aside and moved into
// the result last, so a failure does not hand out a half-read one.
ReplayReadResult ReadReplay(std::span<const uint8_t> bytes, ReplayEnding ending) {
    ReplayReadResult result;
    // Checked first, before any work is spent on the bytes.
    if (bytes.size() > ReplayLimits::kFileBytes) {
        result.error = {0, fmt::format("the file is {} bytes long; at most {} are read", bytes.size(),
                                       ReplayLimits::kFileBytes)};
        return result;
    }
    try {
        // Cut to what is there, since asking `first` for more bytes than the span has is
        // undefined; a short file then fails in Take with a proper message.
        Cursor preamble(bytes.first(std::min(bytes.size(), kReplayPreambleBytes)), {});
        ReadPreamble(preamble);
        const BlockScan scan = ScanBlocks(bytes);
        // Without an intact header block nothing can be played, whatever `ending` allows. An empty
        // scan with no stop means that the file ends right after the preamble.
        if (scan.blocks.empty()) {
            if (scan.stop) throw *scan.stop;
            throw Failure{bytes.size(),
                          fmt::format("byte {}: the file ends before its header (truncated)", bytes.size()),
                          true};
        }
        Replay replay;
        // The single place maps the payload's first byte to its position behind the block's 8-byte
        // head, so header errors name file offsets.
        Cursor header(scan.blocks[0].payload, {{0, scan.blocks[0].at + 8}});
        replay.header = ReadHeader(header);
        ReadRecords(bytes, scan, ending, replay);
        result.replay = std::move(replay);
    } catch (const Failure& failure) {
        result.error = {failure.offset, failure.message};
    }
    return result;
}

uint32_t ReplayCrc(std::span<const uint8_t> bytes) {
    // The inner call with a null buffer returns zlib's starting value; crc32_z takes the length as
    // size_t.
    return static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes.data(), bytes.size()));
}

// The first four bytes are the length, the last four the CRC-32 of the length alone, which lets
// ScanBlocks trust the length before it has the payload. ScanBlocks accepts sizes from 1 to
// kBlockBytes.
std::array<uint8_t, 8> ReplayBlockHead(size_t payloadBytes) {
    std::array<uint8_t, 8> head{};
    const auto length = static_cast<uint32_t>(payloadBytes);
    std::memcpy(head.data(), &length, 4);
    const uint32_t crc = ReplayCrc(std::span(head.data(), 4));
    std::memcpy(head.data() + 4, &crc, 4);
    return head;
}

std::array<uint8_t, 4> ReplayBlockTail(std::span<const uint8_t> payload) {
    std::array<uint8_t, 4> tail{};
    const uint32_t crc = ReplayCrc(payload);
    std::memcpy(tail.data(), &crc, 4);
    return tail;
}

// The payload must not lie inside `file`: inserting can move the vector's storage and leave the
// span pointing at freed memory.
void AppendReplayBlock(std::vector<uint8_t>& file, std::span<const uint8_t> payload) {
    const std::array<uint8_t, 8> head = ReplayBlockHead(payload.size());
    const std::array<uint8_t, 4> tail = ReplayBlockTail(payload);
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), payload.begin(), payload.end());
    file.insert(file.end(), tail.begin(), tail.end());
}

// Low byte first, so 0x1234 is written as 34 12. The wider integers are built from this one and
// come out in the same order.
void ReplayWriter::U16(uint16_t value) {
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
}
void ReplayWriter::U32(uint32_t value) {
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
}
void ReplayWriter::U64(uint64_t value) {
    U32(static_cast<uint32_t>(value));
    U32(static_cast<uint32_t>(value >> 32));
}
// Writes the float's exact bits, not a rounded text, so that playing back gets the very value
// recorded.
void ReplayWriter::F32(float value) {
    U32(std::bit_cast<uint32_t>(value));
}
void ReplayWriter::F64(double value) {
    U64(std::bit_cast<uint64_t>(value));
}
// The length goes into one byte, so the text may have at most 255 bytes; String16 does the same
// with two bytes and 65535.
void ReplayWriter::String8(const std::string& text) {
    U8(static_cast<uint8_t>(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
}
void ReplayWriter::String16(const std::string& text) {
    U16(static_cast<uint16_t>(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
}

// The signature and version stand outside any block, so a reader can judge them before it knows
// the block layout. The fields are gathered in a buffer of their own because a block's length
// comes ahead of its payload.
void ReplayWriter::Header(const ReplayHeader& header) {
    out_.insert(out_.end(), kReplayMagic.begin(), kReplayMagic.end());
    U16(kReplayFormatVersion);
    std::vector<uint8_t> fields;
    ReplayWriter(fields).HeaderFields(header);
    AppendReplayBlock(out_, fields);
}

// Field for field the counterpart of ReadHeader and ReadSaves; neither names nor tags are written,
// so the order alone gives the bytes their meaning.
void ReplayWriter::HeaderFields(const ReplayHeader& header) {
    String8(header.gameVersion);
    U64(header.contentDigest);
    U64(header.seed);
    U32(static_cast<uint32_t>(header.screenWidth));
    U32(static_cast<uint32_t>(header.screenHeight));
    String8(header.language);
    U8(header.ads);
    U8(static_cast<uint8_t>((header.editor ? 1 : 0) | (header.development ? 2 : 0) |
                            (header.reducedMotion ? 4 : 0)));
    String16(header.startScene);
    U64(static_cast<uint64_t>(header.startWallClock));
    U8(static_cast<uint8_t>(header.saves.size()));
    for (const ReplaySaveFile& save : header.saves) {
        String8(save.name);
        U32(static_cast<uint32_t>(save.bytes.size()));
        out_.insert(out_.end(), save.bytes.begin(), save.bytes.end());
    }
}

// Writes just the fields whose bits are set in `parts`, in the order ReadInput expects. A value
// set without its bit is not recorded.
void ReplayWriter::Input(const ReplayInput& input) {
    U8(static_cast<uint8_t>(ReplayRecord::Input));
    U8(input.parts);
    if (input.parts & kInputPointer) {
        F32(input.pointerX);
        F32(input.pointerY);
    }
    if (input.parts & kInputButtons) U16(input.buttons);
    if (input.parts & kInputKeys) {
        U32(input.keysDown);
        U32(input.keysHeld);
    }
    if (input.parts & kInputScroll) F32(input.scroll);
    if (input.parts & kInputTouches) {
        U8(input.touchCount);
        for (uint8_t i = 0; i < input.touchCount; ++i) {
            const ReplayTouch& touch = input.touches[i];
            // The cast keeps the bits, so a negative finger id comes back unchanged through I32.
            U32(static_cast<uint32_t>(touch.fingerId));
            F32(touch.x);
            F32(touch.y);
            F32(touch.deltaX);
            F32(touch.deltaY);
            U8(touch.phase);
        }
    }
}

// The line is written before the path, the reverse of the parameters, because ReadBody reads it
// first.
void ReplayWriter::Click(const std::string& path, int32_t line) {
    U8(static_cast<uint8_t>(ReplayRecord::Click));
    U32(static_cast<uint32_t>(line));
    String16(path);
}
void ReplayWriter::AppPause(bool paused) {
    U8(static_cast<uint8_t>(ReplayRecord::AppPause));
    U8(paused ? 1 : 0);
}
void ReplayWriter::Quit() {
    U8(static_cast<uint8_t>(ReplayRecord::Quit));
}
void ReplayWriter::Screen(int32_t width, int32_t height) {
    U8(static_cast<uint8_t>(ReplayRecord::Screen));
    U32(static_cast<uint32_t>(width));
    U32(static_cast<uint32_t>(height));
}
void ReplayWriter::WallClock(int64_t seconds) {
    U8(static_cast<uint8_t>(ReplayRecord::WallClock));
    U64(static_cast<uint64_t>(seconds));
}
void ReplayWriter::Settings(const ReplaySettings& settings) {
    U8(static_cast<uint8_t>(ReplayRecord::Settings));
    String8(settings.language);
    String8(settings.deviceLanguage);
    U8(settings.textSize);
    // Written as exactly 0 or 1, the two values ReadSettings accepts.
    U8(settings.reducedMotion ? 1 : 0);
    U8(settings.musicVolume);
    U8(settings.effectsVolume);
}
void ReplayWriter::Frame(double realDelta) {
    U8(static_cast<uint8_t>(ReplayRecord::Frame));
    F64(realDelta);
}
void ReplayWriter::SceneLoadFinished() {
    U8(static_cast<uint8_t>(ReplayRecord::SceneLoadFinished));
}
void ReplayWriter::AdResult(uint8_t result) {
    U8(static_cast<uint8_t>(ReplayRecord::AdResult));
    U8(result);
}
void ReplayWriter::StateDigest(uint64_t digest) {
    U8(static_cast<uint8_t>(ReplayRecord::StateDigest));
    U64(digest);
}
void ReplayWriter::Place(const std::string& place) {
    U8(static_cast<uint8_t>(ReplayRecord::Place));
    String8(place);
}
// `frames` must equal the number of Frame records written, or ReadFrames refuses the file.
void ReplayWriter::End(uint64_t frames, uint64_t digest) {
    U8(static_cast<uint8_t>(ReplayRecord::End));
    U64(frames);
    U64(digest);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& file, size_t limit) {
    // Only a regular file: a FIFO with no writer would hold the game before its first frame.
    const RegularFileText read = ReadRegularFile(file, limit);
    // Whatever the reason for not reading, the caller gets the same empty answer; an empty file
    // that was read gives an empty vector instead.
    if (read.status != RegularFileText::Status::Read) return std::nullopt;
    return std::vector<uint8_t>(read.text.begin(), read.text.end());
}

// Writes the header, then the frames split into blocks. `out` appends to `block`, which is wrapped
// into `bytes` and emptied after each group of frames.
std::vector<uint8_t> WriteReplay(const Replay& replay) {
    std::vector<uint8_t> bytes;
    ReplayWriter(bytes).Header(replay.header);
    std::vector<uint8_t> block;
    ReplayWriter out(block);
    // Turns an event back into its record, the reverse of ReadBody: `value` is unpacked, or
    // `index` looked up in its table, so the tables must belong to this same replay.
    const auto write = [&](const ReplayEvent& event) {
        switch (event.kind) {
            case ReplayRecord::Input:
                return out.Input(replay.inputs[event.index]);
            case ReplayRecord::Click:
                return out.Click(replay.clicks[event.index].path, replay.clicks[event.index].line);
            case ReplayRecord::AppPause:
                return out.AppPause(event.value != 0);
            case ReplayRecord::Quit:
                return out.Quit();
            case ReplayRecord::Screen:
                // The upper half is the width; the cast to 32 bits drops it and leaves the height.
                return out.Screen(static_cast<int32_t>(event.value >> 32), static_cast<int32_t>(event.value));
            case ReplayRecord::WallClock:
                return out.WallClock(static_cast<int64_t>(event.value));
            case ReplayRecord::Settings:
                return out.Settings(replay.settings[event.index]);
            case ReplayRecord::SceneLoadFinished:
                return out.SceneLoadFinished();
            case ReplayRecord::AdResult:
                return out.AdResult(static_cast<uint8_t>(event.value));
            case ReplayRecord::StateDigest:
                return out.StateDigest(event.value);
            case ReplayRecord::Place:
                return out.Place(replay.places[event.index]);
            // Not written as events: the loop below writes each Frame record from its ReplayFrame
            // and the one End record after the last frame.
            case ReplayRecord::Frame:
            case ReplayRecord::End:
                return;
        }
    };
    // The blocks as they were read; without them, one block.
    const std::vector<uint32_t> blockFrames =
        replay.blockFrames.empty() ? std::vector<uint32_t>{static_cast<uint32_t>(replay.frames.size())}
                                   : replay.blockFrames;
    size_t next = 0;
    for (size_t b = 0; b < blockFrames.size(); ++b) {
        // The last block takes all remaining frames, whatever its entry says, so none is lost if
        // the counts add up to too few; the minimum guards against too many. For 500 frames and
        // counts of 300 and 200, the blocks end at 300 and 500.
        const size_t last = b + 1 == blockFrames.size()
                                ? replay.frames.size()
                                : std::min(replay.frames.size(), next + blockFrames[b]);
        for (; next < last; ++next) {
            const ReplayFrame& frame = replay.frames[next];
            // Leading events, the Frame record, then the seen ones: ReadFrames depends on this
            // order to tell the two groups apart.
            for (uint32_t i = 0; i < frame.beforeCount; ++i) write(replay.events[frame.firstEvent + i]);
            out.Frame(frame.realDelta);
            for (uint32_t i = 0; i < frame.seenCount; ++i)
                write(replay.events[frame.firstEvent + frame.beforeCount + i]);
        }
        // Must come before the append, as the End record belongs inside the last block. A replay
        // without frames still gets a block, holding this record alone.
        if (b + 1 == blockFrames.size()) out.End(replay.frames.size(), replay.endDigest);
        // A count of 0 in the middle would give an empty payload, and ScanBlocks refuses a block
        // of length 0.
        if (!block.empty()) AppendReplayBlock(bytes, block);
        block.clear();
    }
    return bytes;
}

}  // namespace td
