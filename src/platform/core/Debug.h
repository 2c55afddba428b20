#pragma once
// The developer message log: three levels, several sinks (stderr, the harness trace, test captures).

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace td {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

class Debug {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Log(std::string_view text) { Write(LogLevel::Info, text); }
    static void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void LogError(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);
    // How many messages were written so far in this run.
    static uint64_t MessageCount();

    template <typename... Args>
    static void Logf(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        Write(level, fmt::format(format, std::forward<Args>(args)...));
    }

    // Returns an id for RemoveSink. Sinks run in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // The stderr sink is on by default; tests and quiet tools turn it off.
    static void SetStderrEnabled(bool enabled);
    static void SetStderrMinimumLevel(LogLevel level);
};

// Collects log lines while alive; for tests and tools that inspect what was logged.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    int sinkId_;
};

}  // namespace td
