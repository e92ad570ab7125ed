#pragma once

#include <QObject>

class QSocketNotifier;

// Ending cleanly on SIGTERM (logout, shutdown, `kill`) and SIGINT (Ctrl+C).
//
// The database client library catches both signals for its own shutdown as its engine starts; it then
// leaves the program running with a stopped engine, so that the next database call fails or hangs. Both
// programs therefore claim the signals themselves, and again after each attach, and end their work in an
// orderly way: the handler only records the signal; the event loop hears of it through a pipe, and long
// loops (an import's files, a scan's pages) ask terminationRequested() between items.
namespace platform {

// Ignores SIGPIPE for the whole process: a closed pipe (a scanner backend's reader, a child program that
// ended) must give an error on that write, never end the program.
void ignoreBrokenPipes();

// True once SIGTERM or SIGINT has arrived (after installTerminationHandlers()).
bool terminationRequested();

// The signal that arrived (SIGTERM or SIGINT), 0 when none has.
int terminationSignal();

// Installs the handlers for SIGTERM and SIGINT that record the signal (idempotent).
void installTerminationHandlers();

// Installs the handlers again when installTerminationHandlers() was called before, taking the signals back
// from a library that claimed them since (the database client does as its engine starts); otherwise does
// nothing, so programs that never asked for them (tests) keep the default actions.
void reclaimTerminationSignals();

// Forgets a recorded signal (tests run several cases in one process).
void clearTerminationRequest();

// Reports a recorded signal to the event loop. Installs the handlers when constructed.
class TerminationWatcher : public QObject {
    Q_OBJECT

public:
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    // Emitted on the event loop once per signal received.
    void terminationRequested(int signal);

private:
    void readSignals();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
