#include "platform/winpath.h"

namespace platform {

namespace {

bool sameLetter(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Glob match of the whole name: "*" any run (also empty), "?" exactly one character, all else literal
// (brackets included, as on Windows).
bool globMatch(QStringView name, QStringView mask) {
    qsizetype n = 0, m = 0;
    qsizetype starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == QLatin1Char('?') || sameLetter(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

bool matchesOne(QStringView name, QStringView mask) {
    if (globMatch(name, mask)) return true;
    // "name.*" also takes "name" ("*.*" takes everything).
    if (mask.endsWith(QLatin1String(".*")) && globMatch(name, mask.chopped(2))) return true;
    // "*." takes the names without an extension.
    if (mask.size() > 1 && mask.endsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('.')))
        return globMatch(name, mask.chopped(1));
    return false;
}

} // namespace

bool matchesMask(const QString& fileName, const QString& masks) {
    for (QStringView mask : QStringView(masks).split(QLatin1Char(';'))) {
        mask = mask.trimmed();
        if (!mask.isEmpty() && matchesOne(fileName, mask)) return true;
    }
    return false;
}

QStringList entryList(const QString& windowsFolder, const QString& masks, QDir::Filters filters,
                      QDir::SortFlags sort) {
    const QString native = nativePath(windowsFolder);
    if (native.isEmpty()) return {};
    QStringList names = QDir(native).entryList(filters | QDir::NoDotAndDotDot, sort);
    names.removeIf([&masks](const QString& name) { return !matchesMask(name, masks); });
    return names;
}

int countFiles(const QString& windowsFolder, const QString& mask) {
    QString full = windowsFolder;
    if (!full.isEmpty() && !full.endsWith(QLatin1Char('\\')) && !full.endsWith(QLatin1Char('/')))
        full += QLatin1Char('\\');
    full += mask;
    // The mask may carry folders of its own: the name pattern is what follows the last separator.
    const qsizetype cut = std::max(full.lastIndexOf(QLatin1Char('\\')), full.lastIndexOf(QLatin1Char('/')));
    const QString folder = full.left(cut + 1);
    const QString pattern = full.mid(cut + 1);
    if (folder.isEmpty() || pattern.isEmpty()) return 0;
    return int(
        entryList(folder, pattern, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted).size());
}

} // namespace platform
