/*
 * Runs the registered benchmarks with engine messages below error level kept off stderr, and exits
 * with 1 on an unrecognized argument.
 */
#include "platform/core/Debug.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    td::Debug::SetStderrMinimumLevel(td::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
