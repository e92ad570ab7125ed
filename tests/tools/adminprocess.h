#pragma once

#include <QProcess>
#include <QStringList>

// Runs the real zelged-admin executable (path in ZELGED_ADMIN, set by the test's build) and keeps what it
// printed. The child inherits the test's environment: ZELGED_DRIVE_C, the engine's FIREBIRD /
// FIREBIRD_LOCK and, for scanning, SANE_CONFIG_DIR.
struct AdminRun {
    int exitCode = -1;
    QString out;
    QString err;

    QString all() const { return out + err; }
    // The page files a scan printed, in order.
    QStringList printedFiles() const {
        QStringList files;
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.endsWith(QLatin1String(".jpg"))) files << line;
        return files;
    }

    static AdminRun run(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(ZELGED_ADMIN), arguments);
        AdminRun result;
        if (!process.waitForStarted() || !process.waitForFinished(120000)) {
            result.err = process.errorString();
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
};
