#include "archive/recipient.h"

#include "platform/process.h"
#include "platform/winpath.h"

#include <QFile>
#include <QFileInfo>

namespace archive {

namespace {

// The native file behind a Windows or native path.
QString native(const QString& path) {
    return platform::nativePath(path);
}

bool removeFile(const QString& path) {
    return QFile::remove(native(path));
}

// Copies without replacing an existing target, as the program's copies always do.
bool copyFile(const QString& from, const QString& to) {
    if (platform::fileExists(to)) return false;
    return QFile::copy(native(from), native(to));
}

// A free name in the recipient folder that sorts before MovedOutputName and before every earlier choice:
// "-" sorts before ".", so each added "-" moves the name one place up.
QString freeMovedOutputName() {
    QString base = QFileInfo(MovedOutputName).completeBaseName();
    for (;;) {
        const QString name = base + QStringLiteral(".pdf");
        if (!platform::fileExists(recipientFile(name))) return name;
        base += QLatin1Char('-');
    }
}

void pumpIf(const std::function<void()>& pump) {
    if (pump) pump();
}

} // namespace

bool ensureRecipientFolder() {
    return platform::makePath(RecipientFolder);
}

QStringList recipientEntries() {
    ensureRecipientFolder();
    return platform::entryList(RecipientFolder, RecipientMasks);
}

QString recipientFile(const QString& entry) {
    return RecipientFolder + entry;
}

QString pageName(const QString& pageFile) {
    const qsizetype cut =
        qMax(pageFile.lastIndexOf(QLatin1Char('\\')), pageFile.lastIndexOf(QLatin1Char('/')));
    return pageFile.mid(cut + 1).trimmed();
}

QString pageBaseName(const QString& pageName) {
    return pageName.section(QLatin1Char('.'), 0, 0).trimmed();
}

bool sendPage(const QString& documentFolder, const QString& entry, SendMode mode, bool keepExisting) {
    const QString name = pageName(entry);
    const QString page = documentFolder.trimmed() + QLatin1Char('\\') + name;
    ensureRecipientFolder();
    if (mode == SendMode::Pdf)
        return pages::PageToPdf(page, recipientFile(pageBaseName(name) + QStringLiteral(".pdf")),
                                keepExisting ? pages::WriteCondition::TargetMissing
                                             : pages::WriteCondition::PictureExists);
    // A missing page sends nothing, without a message.
    if (!platform::fileExists(page)) return false;
    const QString target = recipientFile(name);
    // The copy never replaces a file: the older copy goes first (a copy that cannot replace it fails).
    removeFile(target);
    return copyFile(page, target);
}

QString deletionTarget(const QString& entry, const QString& extension) {
    return (pageBaseName(entry) + extension).trimmed();
}

bool deleteRecipientEntry(const QString& entry, SendMode mode) {
    const QString target = recipientFile(
        deletionTarget(entry, mode == SendMode::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".jpg")));
    if (!platform::fileExists(target)) return false;
    return removeFile(target);
}

int DeleteRecipientFiles(SendMode mode, const QString& except) {
    const QString extension = mode == SendMode::Pdf ? QStringLiteral(".PDF") : QStringLiteral(".jpg");
    const QString kept = except.isEmpty() ? QString() : native(except);
    // The kept file is not one of the entries the deletions walk through.
    const auto entries = [&kept] {
        QStringList list = recipientEntries();
        list.removeIf([&kept](const QString& entry) { return native(recipientFile(entry)) == kept; });
        return list;
    };
    QStringList current = entries();
    const int rounds = int(current.size());
    int deleted = 0;
    for (int round = 0; round < rounds && !current.isEmpty(); ++round) {
        // Always the first entry: one whose target does not exist stays first and ends the deletions.
        const QString target = recipientFile(deletionTarget(current.first(), extension));
        if (!platform::fileExists(target) || native(target) == kept || !removeFile(target)) break;
        ++deleted;
        current = entries();
    }
    return deleted;
}

QString creditorPart(const QString& credor) {
    QString part = credor.trimmed();
    part.replace(QLatin1Char(' '), QLatin1Char('_'));
    for (const QChar c : QStringLiteral("?/\\><*:\"|"))
        part.remove(c);
    return part;
}

QString proposedMergeName(const QString& unit, const QString& title, const QString& credor) {
    QString name = QStringLiteral("UG") + unit.trimmed().rightJustified(2, QLatin1Char('0')) +
                   QLatin1Char('_') + title.trimmed() + QLatin1Char('_') + creditorPart(credor);
    return name.trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QStringList mergeInputs(const QStringList& entries, const QString& title) {
    const QString own = title.trimmed() + QStringLiteral(".pdf");
    QStringList inputs;
    for (const QString& entry : entries)
        if (entry.trimmed() != own) inputs << QStringLiteral("c:\\ZELGED\\ARQUIVOS\\") + entry.trimmed();
    return inputs;
}

QStringList mergeArguments(const QStringList& inputs, const QString& output) {
    return inputs + QStringList{QStringLiteral("cat"), QStringLiteral("output"), output};
}

MergeResult MergeRecipientPdfs(QString output, const QString& title, const std::function<void()>& pump) {
    using Status = MergeResult::Status;
    if (QFileInfo(output).suffix().isEmpty()) output += QStringLiteral(".pdf");
    platform::makePath(MergeFolder);

    // An existing output becomes one of the inputs; it is deleted only once its copy is complete.
    if (platform::fileExists(output)) {
        const QString moved = recipientFile(freeMovedOutputName());
        if (!copyFile(output, moved))
            return {Status::NotMoved, QStringLiteral("Não foi possível copiar o arquivo existente %1 para o "
                                                     "recipiente. Nada foi unificado.")
                                          .arg(output)};
        if (!removeFile(output)) {
            removeFile(moved);
            return {
                Status::NotMoved,
                QStringLiteral("Não foi possível substituir o arquivo %1. Nada foi unificado.").arg(output)};
        }
    }
    pumpIf(pump);

    const QStringList inputs = mergeInputs(recipientEntries(), title);
    pumpIf(pump);
    if (inputs.isEmpty()) return {Status::NothingToDo, QStringLiteral("Não há arquivos PDF para unificar.")};

    // Each path is an argument of its own, mapped to the file it names on this machine.
    QStringList arguments;
    for (const QString& input : inputs)
        arguments << native(input);
    // pdftk runs in the program's folder when there is one; the paths it gets are absolute anyway.
    const QString folder = platform::dirExists(platform::installRoot()) ? platform::installRoot() : QString();
    const platform::RunResult run =
        platform::runProgram(platform::pdftkProgram(), mergeArguments(arguments, native(output)), folder);
    pumpIf(pump);
    if (!run.started)
        return {Status::NotStarted,
                QStringLiteral("Não foi possível executar o programa de unificação de PDF "
                               "(pdftk). Os arquivos do recipiente foram mantidos.")};
    if (!run.ok() || !platform::fileExists(output))
        return {Status::Failed, QStringLiteral("O programa de unificação de PDF não gerou o arquivo %1. Os "
                                               "arquivos do recipiente foram mantidos.")
                                    .arg(output)};

    DeleteRecipientFiles(SendMode::Pdf, output);
    pumpIf(pump);
    return {Status::Merged, {}};
}

} // namespace archive
