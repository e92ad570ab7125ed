/*
 * Builds the Windows-form paths under which documents and their page files are stored, and checks
 * codes before they become folder names. ResolveDocumentRoot picks either this workstation's drive
 * or the server's share. monthFolder, unitSegment and documentFolder then append the month, unit,
 * process and group levels below that root. folderSegmentProblem and newProcessCodeProblem return
 * an operator message, or an empty string when the text is acceptable. deletePages maps each path
 * to native form only at the moment of the file call.
 */
#include "capture/documentstorage.h"

#include "pages/pagefiles.h"
#include "platform/winpath.h"
#include "text/helpers.h"

#include <QFile>

namespace capture {

namespace {

const QChar Backslash = QLatin1Char('\\');

// Highest length of PASTA.PROCESSO and ACERVO.PROCESSO.
constexpr int ProcessCodeLength = 20;

// Adds exactly one backslash between the two parts, so "C:\A" and "C:\A\" joined with "x.jpg" both
// give "C:\A\x.jpg".
QString windowsJoin(const QString& folder, const QString& name) {
    return folder.endsWith(Backslash) ? folder + name : folder + Backslash + name;
}

} // namespace

QString ResolveDocumentRoot(const QString& entity, const QString& year, const QString& serverPrefix,
                            const QString& localIp) {
    const QString local = QStringLiteral("C:\\ZELGED\\") + entity.trimmed() + Backslash + year.trimmed();
    // A prefix such as "srv:" becomes "srv", which is then compared with the trimmed local
    // address.
    const QString host = RemoveChar(serverPrefix, QLatin1Char(':')).trimmed();
    // The server itself, and a workstation without a server, keep documents on their own drive.
    if (host.isEmpty() || localIp.trimmed() == host) return local;
    const QString share = QStringLiteral("\\\\") + host + QStringLiteral("\\ZELGED\\");
    // The share is used only when platform::fileExists finds the program file there; otherwise the
    // local folder is used, just as when there is no host.
    if (platform::fileExists(share + QStringLiteral("zelGed.exe")))
        return share + entity.trimmed() + Backslash + year.trimmed();
    return local;
}

QString monthFolder(const QString& documentRoot, const QString& refmes) {
    // For "03/2024" this gives root\03.
    return documentRoot.trimmed() + Backslash + refmes.trimmed().left(2);
}

QString unitSegment(const QString& unit) {
    const QString trimmed = unit.trimmed();
    bool ok = false;
    // A value that parses as a number loses its leading zeros ("007" -> "7"). Text that does not
    // parse, such as "A7", is kept as trimmed.
    const qlonglong number = trimmed.toLongLong(&ok);
    return ok ? QString::number(number) : trimmed;
}

QString documentFolder(const QString& documentRoot, const QString& refmes, const QString& unit,
                       const QString& process, const QString& group) {
    return monthFolder(documentRoot, refmes) + Backslash + unitSegment(unit) + Backslash + process.trimmed() +
           Backslash + group.trimmed();
}

QString folderSegmentProblem(const QString& segment) {
    const QString s = segment.trimmed();
    // The check runs on trimmed text, and ".." anywhere in it is rejected, so "a..b" fails too.
    if (s.contains(Backslash) || s.contains(QLatin1Char('/')) || s.contains(QLatin1String("..")))
        return QStringLiteral("Código de processo inválido: \"%1\". Um código de processo não pode conter "
                              "\"\\\", \"/\" nem \"..\".")
            .arg(s);
    return {};
}

QString newProcessCodeProblem(const QString& code) {
    const QString s = code.trimmed();
    if (s.isEmpty()) return QStringLiteral("Informe o código do processo!");
    // The checks run in order (blank, path characters, spaces, length), and only the first problem
    // found is returned.
    if (const QString problem = folderSegmentProblem(s); !problem.isEmpty()) return problem;
    // Page files are named after the code, and the page list leaves out every name holding a blank.
    if (s.contains(QLatin1Char(' ')))
        return QStringLiteral("Código de processo inválido: \"%1\". Um código de processo não pode conter "
                              "espaços.")
            .arg(s);
    if (s.size() > ProcessCodeLength)
        return QStringLiteral("Código de processo inválido: \"%1\". Um código de processo tem no máximo %2 "
                              "caracteres.")
            .arg(s)
            .arg(ProcessCodeLength);
    return {};
}

QString pageFileName(const QString& process, int page) {
    return pages::pageBaseName(process, page) + QStringLiteral(".jpg");
}

QStringList deletePages(const QString& folder, const QStringList& names) {
    QStringList kept;
    for (const QString& name : names) {
        const QString native = platform::nativePath(windowsJoin(folder.trimmed(), name.trimmed()));
        // A name is kept when its native path comes back empty or the removal fails. The caller's
        // untrimmed name is returned, so it can be matched against the caller's own list.
        if (native.isEmpty() || !QFile::remove(native)) kept.append(name);
    }
    return kept;
}

} // namespace capture
