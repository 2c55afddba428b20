#pragma once
// The harness trace: JSON lines describing what happened in a run (log lines, game events,
// timed-log lines, scene changes), each stamped with the frame, game time and real time.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace td {

struct TimeState;

class Trace {
  public:
    // "-" writes to stdout. False (and an error on stderr) if the file cannot be opened.
    static bool Open(const std::string& path);
    // False when a line could not be written (a full disk): the trace asked for is incomplete.
    static bool Close();
    static bool IsOpen();
    // The clocks that stamp each line; the engine sets its own for its lifetime (null: no stamps).
    static void SetClock(const TimeState* clock);

    // {"frame":N,"time":T,"realtime":R,"kind":kind, ...fields}
    static void Write(std::string_view kind, nlohmann::json fields);
    static void Event(std::string_view name);
    static void TimedLog(std::string_view text);
};

}  // namespace td
