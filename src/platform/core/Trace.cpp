/*
 * Writes the run's trace as one JSON object per line, to a file or stdout. Opening also adds a log
 * sink, so log messages reach the same writer as the events and timed-log lines. The destination,
 * the sink's id and the borrowed clock sit in one shared state, and while no file is set a write
 * does nothing.
 */
#include "platform/core/Trace.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

#include <cstdio>

namespace td {
namespace {

struct TraceState {
    std::FILE* file = nullptr;
    bool ownsFile = false;
    int logSink = 0;
    const TimeState* clock = nullptr;  // the running engine's, while there is one
};

TraceState& State() {
    static TraceState state;
    return state;
}

}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    TraceState& state = State();
    if (path == "-") {
        state.file = stdout;
        state.ownsFile = false;
    } else {
        state.file = std::fopen(path.c_str(), "w");
        if (!state.file) {
            std::fprintf(stderr, "Cannot open the trace file '%s'\n", path.c_str());
            return false;
        }
        state.ownsFile = true;
    }
    state.logSink = Debug::AddSink([](LogLevel level, std::string_view text) {
        Write("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
    return true;
}

// May be called repeatedly or before any Open: a zero sink id and a null file skip their steps.
// Stdout is flushed but left open, as the trace doesn't own it.
void Trace::Close() {
    TraceState& state = State();
    if (state.logSink) Debug::RemoveSink(state.logSink);
    state.logSink = 0;
    if (state.file && state.ownsFile) std::fclose(state.file);
    if (state.file && !state.ownsFile) std::fflush(state.file);
    state.file = nullptr;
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
    // Copied after the stamps, so a field named "time" would replace the stamp.
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
    // Indent -1 keeps the object on one line, and newlines inside strings are escaped. Invalid
    // UTF-8 becomes the replacement character; the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), state.file);
    std::fputc('\n', state.file);
}

void Trace::Event(std::string_view name) {
    if (IsOpen()) Write("event", {{"name", name}});
}

void Trace::TimedLog(std::string_view text) {
    if (IsOpen()) Write("timedlog", {{"text", text}});
}

}  // namespace td
