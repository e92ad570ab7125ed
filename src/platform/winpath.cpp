#include "platform/winpath.h"

#include <QFileInfo>

namespace platform {

namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

QString rootFromEnvironment(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    return QDir::cleanPath(QFileInfo(value.isEmpty() ? fallback : value).absoluteFilePath());
}

QString join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The existing entry of `folder` that Windows would take for `name`: the exact spelling when present,
// otherwise the first case-insensitive match by name; empty when there is none.
QString existingSpelling(const QString& folder, const QString& name) {
    if (QFileInfo::exists(join(folder, name))) return name;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    return {};
}

QString resolveBelow(const QString& root, QStringView rest) {
    QStringList resolved;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !isSeparator(rest[i])) continue;
        const QString component = rest.sliced(start, i - start).toString();
        start = i + 1;
        if (component.isEmpty() || component == QLatin1String(".")) continue;
        if (component == QLatin1String("..")) {
            // Windows stops at the root of the drive or share.
            if (!resolved.isEmpty()) resolved.removeLast();
            continue;
        }
        QString folder = root;
        for (const QString& part : std::as_const(resolved))
            folder = join(folder, part);
        const QString existing = existingSpelling(folder, component);
        resolved.append(existing.isEmpty() ? component : existing);
    }
    QString out = root;
    for (const QString& part : std::as_const(resolved))
        out = join(out, part);
    return out;
}

} // namespace

QString defaultDriveCRoot() {
    // A folder of its own, as Wine keeps its drive_c: with case-insensitive matching the home folder itself
    // would make a checkout cloned as ~/zelged into "C:\ZELGED\".
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/zelged/drive_c"));
}

QString driveCRoot() {
    return rootFromEnvironment("ZELGED_DRIVE_C", defaultDriveCRoot());
}

QString networkRoot() {
    return rootFromEnvironment("ZELGED_NETWORK", QStringLiteral("/mnt/zelged"));
}

QString installRoot() {
    return QStringLiteral("C:\\ZELGED\\");
}

QString nativePath(const QString& path) {
    if (path.isEmpty()) return {};
    if (path.startsWith(QLatin1Char('/'))) return QDir::cleanPath(path);
    const QStringView text(path);
    if (text.size() >= 2 && text[0] == QLatin1Char('\\') && isSeparator(text[1]))
        return resolveBelow(networkRoot(), text.sliced(2));
    if (text.size() >= 2 && text[1] == QLatin1Char(':') && text[0].isLetter() && text[0].unicode() < 128) {
        if (text[0].toUpper() != QLatin1Char('C')) return {};
        return resolveBelow(driveCRoot(), text.sliced(2));
    }
    if (text[0] == QLatin1Char('\\')) return resolveBelow(driveCRoot(), text.sliced(1));
    return resolveBelow(QDir::currentPath(), text);
}

QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + (folder.startsWith(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\')) + name;
}

bool makePath(const QString& windowsFolder) {
    const QString native = nativePath(windowsFolder);
    return !native.isEmpty() && QDir().mkpath(native);
}

bool fileExists(const QString& windowsPath) {
    const QString native = nativePath(windowsPath);
    if (native.isEmpty()) return false;
    const QFileInfo info(native);
    return info.exists() && !info.isDir();
}

bool dirExists(const QString& windowsPath) {
    const QString native = nativePath(windowsPath);
    return !native.isEmpty() && QFileInfo(native).isDir();
}

QString pdftkProgram() {
    const QFileInfo bundled(nativePath(QStringLiteral("c:\\ZELGED\\pdftk.exe")));
    // A copy that cannot run (a Windows executable copied over, say) would make every merge fail while the
    // toolkit from the PATH works.
    if (bundled.isFile() && bundled.isExecutable()) return bundled.filePath();
    return QStringLiteral("pdftk");
}

} // namespace platform
