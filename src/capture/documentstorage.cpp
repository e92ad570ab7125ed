#include "capture/documentstorage.h"

#include "platform/winpath.h"
#include "shell/helpers.h"

#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>

namespace capture {

namespace {

const QChar Backslash = QLatin1Char('\\');

// Highest length of PASTA.PROCESSO and ACERVO.PROCESSO.
constexpr int ProcessCodeLength = 20;

QString windowsJoin(const QString& folder, const QString& name) {
    return folder.endsWith(Backslash) ? folder + name : folder + Backslash + name;
}

} // namespace

QString ResolveDocumentRoot(const QString& entity, const QString& year, const QString& serverPrefix,
                            const QString& localIp) {
    const QString local = QStringLiteral("C:\\ZELGED\\") + entity.trimmed() + Backslash + year.trimmed();
    const QString host = RemoveChar(serverPrefix, QLatin1Char(':')).trimmed();
    // The server itself, and a workstation without a server, keep documents on their own drive.
    if (host.isEmpty() || localIp.trimmed() == host) return local;
    const QString share = QStringLiteral("\\\\") + host + QStringLiteral("\\ZELGED\\");
    if (platform::fileExists(share + QStringLiteral("zelGed.exe")))
        return share + entity.trimmed() + Backslash + year.trimmed();
    return local;
}

QString monthFolder(const QString& documentRoot, const QString& refmes) {
    return documentRoot.trimmed() + Backslash + refmes.trimmed().left(2);
}

QString unitSegment(const QString& unit) {
    const QString trimmed = unit.trimmed();
    bool ok = false;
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
    if (s.contains(Backslash) || s.contains(QLatin1Char('/')) || s.contains(QLatin1String("..")))
        return QStringLiteral("Código de processo inválido: \"%1\". Um código de processo não pode conter "
                              "\"\\\", \"/\" nem \"..\".")
            .arg(s);
    return {};
}

QString newProcessCodeProblem(const QString& code) {
    const QString s = code.trimmed();
    if (s.isEmpty()) return QStringLiteral("Informe o código do processo!");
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
    return process.trimmed() + QLatin1Char('_') + PadZeros(QString::number(page), 4) + QStringLiteral(".jpg");
}

QStringList listPages(const QString& folder) {
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty() || !platform::dirExists(trimmed)) return {};
    const QStringList names =
        platform::entryList(trimmed, QStringLiteral("*.JPG"), QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList pages;
    pages.reserve(names.size());
    for (const QString& name : names) {
        const QString entry = name.trimmed();
        if (LastPos(QLatin1Char(' '), entry) == 0) pages.append(entry);
    }
    return pages;
}

int pageNumberOf(const QString& entry) {
    const qsizetype underscore = entry.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0) return -1;
    const QString digits = entry.mid(underscore + 1, 4);
    if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return -1;
    return digits.toInt();
}

int nextPageNumber(const QStringList& pages) {
    int highest = 0;
    for (const QString& page : pages)
        highest = std::max(highest, pageNumberOf(page));
    return highest + 1;
}

QString writePage(const QString& folder, const QString& fileName, const QImage& image) {
    const QString windowsPath = windowsJoin(folder.trimmed(), fileName);
    if (image.isNull())
        return QStringLiteral("Não foi possível gravar a página %1: imagem vazia.").arg(windowsPath);
    const QString native = platform::nativePath(windowsPath);
    if (native.isEmpty())
        return QStringLiteral("Não foi possível gravar a página %1: caminho inválido.").arg(windowsPath);
    // QSaveFile writes beside the final name (that name + a random suffix, which no "*.JPG" listing takes)
    // and renames over it on commit.
    QSaveFile file(native);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Não foi possível gravar a página %1: %2").arg(windowsPath, file.errorString());
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(50);
    if (!writer.write(image)) {
        file.cancelWriting();
        return QStringLiteral("Não foi possível gravar a página %1: %2")
            .arg(windowsPath, writer.errorString());
    }
    if (!file.commit())
        return QStringLiteral("Não foi possível gravar a página %1: %2").arg(windowsPath, file.errorString());
    return {};
}

QStringList deletePages(const QString& folder, const QStringList& names) {
    QStringList kept;
    for (const QString& name : names) {
        const QString native = platform::nativePath(windowsJoin(folder.trimmed(), name.trimmed()));
        if (native.isEmpty() || !QFile::remove(native)) kept.append(name);
    }
    return kept;
}

} // namespace capture
