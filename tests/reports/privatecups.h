#pragma once

// A private CUPS scheduler for one test: its own configuration, spool and socket in a temporary folder,
// CUPS_SERVER pointing at it, queues made with lpadmin. The "capture" backend writes each job's bytes
// unchanged to the file its device URI names (capture:/path), and the job's title beside it
// (/path.title). cupsd is stopped when the object goes, and with the test process if that dies first.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

class PrivateCups {
public:
    PrivateCups() {
        if (!m_dir.isValid()) {
            fail(QStringLiteral("no temporary folder"));
            return;
        }
        const QString cupsd =
            QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/bin"});
        if (cupsd.isEmpty()) {
            fail(QStringLiteral("cupsd is not installed (package cups-daemon)"));
            return;
        }
        const QString c = m_dir.path();
        const QString serverBin = c + QStringLiteral("/serverbin");
        for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "run", "log", "serverbin/backend", "out"})
            QDir().mkpath(c + QLatin1Char('/') + QLatin1String(sub));
        for (const char* sub : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(sub),
                        serverBin + QLatin1Char('/') + QLatin1String(sub));
        const QString backend = serverBin + QStringLiteral("/backend/capture");
        write(backend,
              "#!/bin/sh\n"
              "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture job bytes\"'; exit 0; fi\n"
              "out=\"${DEVICE_URI#capture:}\"\n"
              "printf '%s' \"$3\" > \"$out.title.part\"\n"
              "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
              "mv \"$out.title.part\" \"$out.title\"\n"
              "mv \"$out.part\" \"$out\"\n");
        // Owned by the user running cupsd and closed to others, so cupsd runs it as that user.
        QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write(c + QStringLiteral("/etc/cups-files.conf"),
              QStringLiteral(
                  "FileDevice Yes\nSystemGroup root lpadmin\nServerRoot %1/etc\nRequestRoot %1/spool\n"
                  "TempDir %1/spool/tmp\nCacheDir %1/cache\nStateDir %1/run\nServerBin %2\n"
                  "DataDir /usr/share/cups\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                  "PageLog %1/log/page_log\n")
                  .arg(c, serverBin)
                  .toUtf8());
        write(c + QStringLiteral("/etc/cupsd.conf"),
              QStringLiteral("LogLevel warn\nListen %1/cups.sock\nBrowsing No\nWebInterface No\n"
                             "<Location />\n  Order allow,deny\n  Allow from all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(c)
                  .toUtf8());
        m_cupsd.setProgram(cupsd);
        m_cupsd.setArguments({"-f", "-c", c + "/etc/cupsd.conf", "-s", c + "/etc/cups-files.conf"});
        m_cupsd.setStandardOutputFile(c + QStringLiteral("/log/stdout"));
        m_cupsd.setStandardErrorFile(c + QStringLiteral("/log/stdout"));
        // cupsd ends with the test process, however that ends.
        m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_cupsd.start();
        if (!m_cupsd.waitForStarted()) {
            fail(QStringLiteral("cupsd did not start"));
            return;
        }
        m_oldServer = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", QFile::encodeName(c + QStringLiteral("/cups.sock")));
        QElapsedTimer waited;
        waited.start();
        while (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains("is running")) {
            if (m_cupsd.state() != QProcess::Running || waited.elapsed() > 15000) {
                fail(QStringLiteral("cupsd did not answer: ") + log());
                return;
            }
            QTest::qWait(50);
        }
        m_ready = true;
    }
    ~PrivateCups() {
        if (m_cupsd.state() == QProcess::Running) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000)) m_cupsd.kill();
            m_cupsd.waitForFinished();
        }
        qputenv("CUPS_SERVER", m_oldServer);
    }

    bool ready() const { return m_ready; }
    QString why() const { return m_why; }
    QString folder() const { return m_dir.path(); }

    // A raw queue whose jobs land in out/<file>; returns that path.
    QString addCaptureQueue(const QString& name, const QString& file) {
        const QString target = m_dir.path() + QStringLiteral("/out/") + file;
        run(QStringLiteral("lpadmin"), {"-p", name, "-E", "-v", QStringLiteral("capture:") + target});
        return target;
    }
    void setDefault(const QString& name) { run(QStringLiteral("lpadmin"), {"-d", name}); }

    // Waits until `file` was written by the backend (or the time is up); its bytes.
    QByteArray waitForJob(const QString& file, int timeoutMs = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(file) && waited.elapsed() < timeoutMs)
            QTest::qWait(50);
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString log() const {
        QFile f(m_dir.path() + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
    }

    static QByteArray run(const QString& program, const QStringList& arguments) {
        QProcess p;
        p.start(program, arguments);
        p.waitForFinished(20000);
        return p.readAllStandardOutput() + p.readAllStandardError();
    }

private:
    void fail(const QString& why) { m_why = why; }
    static void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QByteArray m_oldServer;
    bool m_ready = false;
    QString m_why;
};
