#include "platform/backend/headless/QuitSignals.h"

#include <csignal>

namespace td {
namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void OnQuitSignal(int signal) {
    received = 1;
    // The next one is the default again: a quit that hangs can still be stopped.
    std::signal(signal, SIG_DFL);
}

}  // namespace

void QuitSignals::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignals::Received() {
    return received != 0;
}

}  // namespace td
