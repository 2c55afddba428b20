#pragma once
// Checks made before a run starts, so that a mistake on the command line stops the game at once
// with a clear message instead of at the end of a long run.

#include "platform/core/ContentLocator.h"
#include "platform/harness/RunOptions.h"

#include <string>

namespace td {

// Can `file` be written? Tries to open it for appending (so an existing file is left as it is);
// a file created by the try is removed again. False with the reason in `error`.
bool CanWriteFile(const std::string& file, std::string& error);

// The options that make no sense together or name a file that cannot be written: "" when all is
// well, else the message. `headless` is the run's mode.
std::string CheckRunOptions(const RunOptions& options, bool headless);

// What to say when no content was found: where the game looked and how to point it elsewhere.
std::string DescribeMissingContent(const ContentLocation& location);

}  // namespace td
