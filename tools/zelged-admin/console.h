#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

// What every zelged-admin command shares: how it ends and where its messages go.
namespace admin {

// How a command ends; the number is the process exit status.
enum class ExitCode : int {
    Ok = 0,      // done, also when everything asked for was already there
    Refused = 1, // bad command line or values: nothing was touched
    Failed = 2,  // an error while working; the message names it, and what was finished before it stays
};

// Where a command's messages go: progress to `info` (standard output), refusals and errors to `error`
// (standard error). Tests collect them instead.
struct Console {
    std::function<void(const QString&)> info;
    std::function<void(const QString&)> error;

    static Console standard();
};

// A fault found before anything was touched: the command ends with ExitCode::Refused.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A fault while working: the command ends with ExitCode::Failed.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace admin
