#include "platform/core/Debug.h"

#include <cstdio>
#include <vector>

namespace td {
namespace {

struct SinkEntry {
    int id;
    Debug::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    LogLevel stderrMinimum = LogLevel::Info;
    uint64_t written = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

uint64_t Debug::MessageCount() {
    return State().written;
}

void Debug::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    ++state.written;
    if (state.stderrEnabled && level >= state.stderrMinimum) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                     LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
    }
    // A sink may add or remove sinks; iterate over a snapshot of the ids.
    for (size_t i = 0; i < state.sinks.size(); ++i) {
        const Sink sink = state.sinks[i].sink;
        sink(level, text);
    }
}

int Debug::AddSink(Sink sink) {
    LogState& state = State();
    const int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Debug::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& entry) { return entry.id == id; });
}

void Debug::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}
void Debug::SetStderrMinimumLevel(LogLevel level) {
    State().stderrMinimum = level;
}

LogCapture::LogCapture()
    : sinkId_(Debug::AddSink([this](LogLevel level, std::string_view text) {
          lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    Debug::RemoveSink(sinkId_);
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return Count(level, text) > 0;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    int count = 0;
    for (const Line& line : lines_) {
        if (line.level == level && line.text == text) ++count;
    }
    return count;
}

}  // namespace td
