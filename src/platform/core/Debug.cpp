/*
 * Sends each message to stderr, if its filter lets it through, and then to the registered sinks.
 * One LogState holds the sinks, the filter and the count. LogCapture is a sink that lives as long
 * as its object and keeps copies of the lines.
 */
#include "platform/core/Debug.h"

#include "platform/core/Observers.h"

#include <cstdio>

namespace td {
namespace {

struct LogState {
    Observers<LogLevel, std::string_view> sinks;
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
    // Counted before the filter, so messages kept off stderr count too; the sinks below also get
    // them.
    ++state.written;
    if (state.stderrEnabled && level >= state.stderrMinimum) {
        // A string_view need not end in a null byte, so the length goes along as the precision.
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                     LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
    }
    state.sinks.Notify(level, text);
}

int Debug::AddSink(Sink sink) {
    return static_cast<int>(State().sinks.Add(std::move(sink)));
}

void Debug::RemoveSink(int id) {
    State().sinks.Remove(static_cast<ObserverId>(id));
}

void Debug::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}
void Debug::SetStderrMinimumLevel(LogLevel level) {
    State().stderrMinimum = level;
}

LogCapture::LogCapture()
    : sinkId_(Debug::AddSink([this](LogLevel level, std::string_view text) {
          // The text is copied because the view may not outlive the call, as with the temporary
          // string in Logf.
          lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    // The sink holds `this`, so it must go before the object does.
    Debug::RemoveSink(sinkId_);
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return Count(level, text) > 0;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    int count = 0;
    for (const Line& line : lines_) {
        // The whole text must match; a part of a line does not count.
        if (line.level == level && line.text == text) ++count;
    }
    return count;
}

}  // namespace td
