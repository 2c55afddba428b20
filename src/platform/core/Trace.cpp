/*
 * Keeps one process-wide trace output and turns each record into a JSON line on it. Opening also
 * hooks a sink into Debug, so log messages go through Write just as events and timed-log lines do.
 * A failed write is only noted, and Close reports it after the last flush. The clock is set
 * separately and stays in place when a trace is opened or closed.
 */
#include "platform/core/Trace.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

#include "platform/core/RegularFile.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace td {
namespace {

struct TraceState {
    std::FILE* file = nullptr;
    bool ownsFile = false;
    bool failed = false;  // a write or the close did not succeed
    int logSink = 0;
    const TimeState* clock = nullptr;  // the running engine's, while there is one
};

TraceState& State() {
    static TraceState state;
    return state;
}

}  // namespace

bool Trace::Open(const std::string& path) {
    // Ends an earlier trace first, so its sink is gone before another is added and log lines are
    // not written twice.
    Close();
    TraceState& state = State();
    if (path == "-") {
        state.file = stdout;
        state.ownsFile = false;
    } else {
        std::string error;
        const int fd = OpenOutputFile(path, error);
        state.file = fd < 0 ? nullptr : ::fdopen(fd, "w");
        if (!state.file) {
            // A failed fdopen leaves the descriptor with the caller.
            if (fd >= 0) ::close(fd);
            std::fprintf(stderr, "Cannot open the trace file '%s': %s\n", path.c_str(), error.c_str());
            return false;
        }
        state.ownsFile = true;
    }
    state.failed = false;
    state.logSink = Debug::AddSink([](LogLevel level, std::string_view text) {
        Write("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
    return true;
}

bool Trace::Close() {
    TraceState& state = State();
    if (state.logSink) Debug::RemoveSink(state.logSink);
    state.logSink = 0;
    if (state.file) {
        // The flush and the close stand first in their conditions, so an earlier failure cannot
        // short-circuit them. Stdout is flushed but stays open.
        state.failed = std::fflush(state.file) != 0 || std::ferror(state.file) || state.failed;
        if (state.ownsFile) state.failed = std::fclose(state.file) != 0 || state.failed;
    }
    state.file = nullptr;
    const bool written = !state.failed;
    state.failed = false;
    return written;
}

void Trace::SetClock(const TimeState* clock) {
    State().clock = clock;
}

bool Trace::IsOpen() {
    return State().file != nullptr;
}

void Trace::Write(std::string_view kind, nlohmann::json fields) {
    TraceState& state = State();
    if (!state.file) return;
    nlohmann::json line = nlohmann::json::object();
    if (state.clock) {
        const TimeState& time = *state.clock;
        line["frame"] = time.frameCount;
        line["time"] = time.time;
        line["realtime"] = time.realtime;
    }
    line["kind"] = kind;
    // Fields go in after the stamps, so one named "time" would replace the stamp.
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
    // Bytes that are not valid UTF-8 become replacement characters, where the default handler
    // would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Each line goes out whole as it is written: a game that is killed or crashes leaves its trace
    // up to its last line, which says the last frame that began.
    if (std::fwrite(text.data(), 1, text.size(), state.file) != text.size() ||
        std::fputc('\n', state.file) == EOF || std::fflush(state.file) != 0)
        state.failed = true;
}

void Trace::Event(std::string_view name) {
    // Checked before the call, so no JSON is built while the trace is off.
    if (IsOpen()) Write("event", {{"name", name}});
}

void Trace::TimedLog(std::string_view text) {
    if (IsOpen()) Write("timedlog", {{"text", text}});
}

}  // namespace td
