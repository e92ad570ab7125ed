/*
 * Records SIGTERM and SIGINT in an atomic flag and a non-blocking self-pipe, then turns the pipe's
 * bytes into Qt signals. installTerminationHandlers runs only once and makes the pipe before
 * setting the handlers, so the handler finds a write end. TerminationWatcher installs the handlers
 * itself and watches the read end with a socket notifier. Long loops poll the atomic instead,
 * which tests may clear.
 */
#include "platform/termination.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> g_signal{0};
// Self-pipe: the handler writes the signal number, the event loop reads it. Made once, never closed, so a
// late signal never writes into a recycled descriptor.
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_installed{false};

extern "C" void onTerminationSignal(int signal) {
    // errno is restored so that write() cannot change it under the code the signal interrupted.
    const int saved = errno;
    g_signal.store(signal);
    if (g_pipe[1] >= 0) {
        const char byte = static_cast<char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

void makePipe() {
    if (g_pipe[0] >= 0) return;
    // On failure both ends become -1, so the handler skips the write and the watcher makes no
    // notifier.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
}

} // namespace

void ignoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

bool terminationRequested() {
    return g_signal.load() != 0;
}

int terminationSignal() {
    return g_signal.load();
}

void clearTerminationRequest() {
    g_signal.store(0);
}

namespace {

void setHandlers() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, blocking calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

void installTerminationHandlers() {
    if (g_installed.exchange(true)) return;
    makePipe();
    setHandlers();
}

void reclaimTerminationSignals() {
    if (g_installed.load()) setHandlers();
}

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
    installTerminationHandlers();
    if (g_pipe[0] < 0) return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::readSignals);
}

TerminationWatcher::~TerminationWatcher() = default;

void TerminationWatcher::readSignals() {
    char bytes[16];
    ssize_t count;
    // The read end is non-blocking, so this drains every queued byte and stops once read returns
    // -1 or 0.
    while ((count = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit terminationRequested(static_cast<unsigned char>(bytes[i]));
}

} // namespace platform
