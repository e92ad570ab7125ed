#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// One running program per user and application title: a lock file in the user's runtime folder (or the
// temporary folder), named after the user id and a hash of the title. A lock left by a process that died is
// taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& title);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Tries to take the lock and keeps it for this object's lifetime. True when another live process holds
    // it. When the lock cannot be made at all (no writable folder), warns and answers false: the program
    // then runs rather than refusing every start.
    bool anotherIsRunning();

    QString lockFileName() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace platform
