/*
 * Helpers that put import input into the Windows-style paths the program reads, going through
 * platform::nativePath to the real location, and that build SIM and fixed-width lines for those
 * files.
 */
#include "importfixtures.h"

#include "platform/cp1252.h"
#include "platform/winpath.h"

#include <QDir>
#include <QFile>
#include <QTest>

void copyFixtures(const QString& set, const QString& windowsFolder) {
    // ZELGED_IMPORT_FIXTURES is a compile-time folder; the set name is appended after a slash.
    const QDir source(QStringLiteral(ZELGED_IMPORT_FIXTURES "/") + set);
    QVERIFY2(source.exists(), qPrintable(source.path()));
    QVERIFY(platform::makePath(windowsFolder));
    const QString target = platform::nativePath(windowsFolder);
    for (const QString& name : source.entryList(QDir::Files)) {
        // Python files in a set are never copied.
        if (name.endsWith(QLatin1String(".py"))) continue;
        // QFile::copy refuses to overwrite an existing file, so the target is removed first.
        QFile::remove(target + '/' + name);
        QVERIFY(QFile::copy(source.filePath(name), target + '/' + name));
    }
}

void writeLines(const QString& windowsPath, const QStringList& lines, const QByteArray& end) {
    // The folder is everything before the last backslash.
    const qsizetype cut = windowsPath.lastIndexOf(QLatin1Char('\\'));
    QVERIFY(platform::makePath(windowsPath.left(cut)));
    QFile f(platform::nativePath(windowsPath));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString& line : lines) {
        QByteArray bytes;
        // A character that Windows-1252 cannot encode fails the test instead of being replaced.
        QVERIFY(platform::cp1252::encode(line, bytes));
        f.write(bytes + end);
    }
}

QString simLine(const QList<QPair<int, QString>>& fields, int count) {
    QStringList out(count);
    for (const auto& [n, text] : fields)
        out[n - 1] = text.contains(QLatin1Char(',')) ? QLatin1Char('"') + text + QLatin1Char('"') : text;
    return out.join(QLatin1Char(','));
}

QString fixedLine(int length, const QList<QPair<int, QString>>& parts) {
    QString line(length, QLatin1Char(' '));
    for (const auto& [p, text] : parts)
        line.replace(p - 1, text.size(), text);
    return line;
}
