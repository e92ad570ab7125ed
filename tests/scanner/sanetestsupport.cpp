/*
 * Helpers shared by the scanner tests. They point SANE at a private configuration folder, set the
 * default device for one scope, decode JPEG files through the djpeg tool and list a folder's
 * contents. SaneTestConfig writes dll.conf and test.conf into the single folder that folder()
 * makes for the process, and it sets SANE_CONFIG_DIR only after both writes succeed.
 * DefaultDeviceScope saves the old SANE_DEFAULT_DEVICE and puts it back in its destructor, so
 * scopes that overlap must nest.
 */
#include "sanetestsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

QString SaneTestConfig::folder() {
    // Made on the first call and kept until the process ends. An empty result means the temporary
    // folder could not be created.
    static QTemporaryDir dir;
    return dir.isValid() ? dir.path() : QString();
}

SaneTestConfig::SaneTestConfig(const QStringList& overrides, bool withDevices) {
    const QString dir = folder();
    if (dir.isEmpty()) return;
    QFile dll(dir + QStringLiteral("/dll.conf"));
    // Any failure returns early with m_valid still false and SANE_CONFIG_DIR untouched.
    if (!dll.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    if (withDevices) dll.write("test\n");
    dll.close();
    // The whole file: a partial test.conf leaves the geometry at 0 and gives 1x1 scans.
    QFile system(QStringLiteral("/etc/sane.d/test.conf"));
    QFile conf(dir + QStringLiteral("/test.conf"));
    if (!system.open(QIODevice::ReadOnly) || !conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    conf.write(system.readAll());
    // The extra newline keeps the first override off the copied file's last line when that line
    // has no line end.
    conf.write("\n");
    for (const QString& line : overrides)
        conf.write(line.toUtf8() + '\n');
    conf.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir));
    m_valid = true;
}

DefaultDeviceScope::DefaultDeviceScope(const QString& device)
    : m_old(qgetenv("SANE_DEFAULT_DEVICE")), m_had(qEnvironmentVariableIsSet("SANE_DEFAULT_DEVICE")) {
    if (device.isEmpty())
        qunsetenv("SANE_DEFAULT_DEVICE");
    else
        qputenv("SANE_DEFAULT_DEVICE", device.toUtf8());
}

DefaultDeviceScope::~DefaultDeviceScope() {
    if (m_had)
        qputenv("SANE_DEFAULT_DEVICE", m_old);
    else
        qunsetenv("SANE_DEFAULT_DEVICE");
}

std::optional<DecodedJpeg> djpeg(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), path});
    // A djpeg that cannot start, runs past 60 s, crashes or exits non-zero gives nullopt.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    const QByteArray out = p.readAllStandardOutput();
    // "P5\n<w> <h>\n255\n" or "P6 ...", then the samples.
    QList<QByteArray> fields;
    int pos = 0;
    // Reads the four header fields separated by whitespace. For a 157 x 196 grey page they are P5,
    // 157, 196 and 255, and pos stops on the single whitespace byte after 255.
    while (fields.size() < 4 && pos < out.size()) {
        while (pos < out.size() && QChar(out[pos]).isSpace())
            ++pos;
        const int start = pos;
        while (pos < out.size() && !QChar(out[pos]).isSpace())
            ++pos;
        fields.append(out.mid(start, pos - start));
    }
    if (fields.size() < 4 || (fields[0] != "P5" && fields[0] != "P6")) return std::nullopt;
    DecodedJpeg d;
    d.components = fields[0] == "P5" ? 1 : 3;
    d.width = fields[1].toInt();
    d.height = fields[2].toInt();
    // pos + 1 skips that byte. The size check then wants 157 * 196 * 1 = 30772 bytes, or three
    // times that for P6.
    d.pixels = out.mid(pos + 1);
    if (d.pixels.size() != qsizetype(d.width) * d.height * d.components) return std::nullopt;
    return d;
}

QStringList folderEntries(const QString& nativeFolder) {
    // Hidden and system entries are counted; . and .. are not.
    return QDir(nativeFolder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}
