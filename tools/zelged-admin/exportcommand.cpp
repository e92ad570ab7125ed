#include "zelged-admin/exportcommand.h"

#include "zelged-admin/stationsupport.h"

#include "archive/archivequery.h"
#include "archive/recipient.h"
#include "capture/documentstorage.h"
#include "data/dados.h"
#include "data/location.h"
#include "pages/pagetopdf.h"
#include "platform/process.h"
#include "platform/winpath.h"
#include "zelged-admin/scancommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace admin {

namespace {

const QString PageMask = QStringLiteral("*.JPG");

// The document whose pages are exported, found while the data module was open.
struct Document {
    QString entity;
    QString year;
    QString unit;
    QString folder; // Windows form, as the archive query finds it
    QStringList pages;
};

// A native absolute path for a folder or file given in either form; empty when it cannot stand on this
// machine (a drive other than C:).
QString nativeTarget(const QString& given) {
    const QString native = platform::nativePath(given.trimmed());
    return native.isEmpty() ? QString() : QFileInfo(native).absoluteFilePath();
}

bool documentExists(fb::Connection& connection, const QString& month, int unit, const QString& title) {
    return connection
               .select(QStringLiteral(
                           "SELECT COUNT(*) FROM ACERVO WHERE REFMES = ? AND ID_GES = ? AND TITULO = ?"),
                       {month, unit, title})
               .value(0)
               .value(0)
               .toInt() > 0;
}

// The document row of the open entity and year and its pages, in the archive query's order. The data
// module is closed again on return. Throws Refusal or fb::Error.
Document findDocument(const ExportOptions& options, const Console& console) {
    TDados dados;
    dados.showMessage = console.info;
    openWorkstation(dados);
    const Session& session = dados.session;
    Document document;
    document.entity = session.lbdir.trimmed();
    document.year = session.exercicio.trimmed();
    document.unit = capture::unitSegment(options.unit);
    const QString month = options.month.trimmed();
    const QString process = options.process.trimmed();
    if (!documentExists(dados.SQLConexao, month, document.unit.toInt(), process))
        throw Refusal(QStringLiteral("Documento não encontrado: o processo %1 da unidade gestora %2 não tem "
                                     "documento em %3 (entidade %4, exercício %5). Nada foi exportado.")
                          .arg(process, document.unit, month, document.entity, document.year));
    document.folder = archive::documentFolder(session.lbip, document.entity, month, document.unit, process);
    document.pages = platform::entryList(document.folder, PageMask);
    return document;
}

// The file each page becomes in the target folder: the page's own name, or <base name>.pdf.
QStringList targetNames(const QStringList& pages, bool pdf) {
    QStringList names;
    for (const QString& page : pages)
        names << (pdf ? archive::pageBaseName(page) + QStringLiteral(".pdf") : page);
    return names;
}

// Two pages that would write one file ("P1.a.jpg" and "P1.b.jpg" both make P1.pdf), or the merged file
// landing on one of them: one page would silently replace another. Empty when none.
QString collision(const QStringList& pages, const QStringList& names, const QString& folder,
                  const QString& mergeFile) {
    QSet<QString> seen;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString path = QDir(folder).filePath(names.at(i));
        if (seen.contains(path))
            return QStringLiteral("Duas páginas do documento gravariam o mesmo arquivo %1 (a segunda é %2). "
                                  "Nada foi exportado.")
                .arg(path, pages.at(i));
        if (!mergeFile.isEmpty() && path == mergeFile)
            return QStringLiteral(
                       "O arquivo de --merge %1 é o PDF da página %2. Escolha outro nome. Nada foi "
                       "exportado.")
                .arg(mergeFile, pages.at(i));
        seen.insert(path);
    }
    return {};
}

// A byte copy written under a temporary name beside the target and renamed over it once complete.
// Empty when done, else the reason.
QString copyPage(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler a página %1: %2.").arg(source, in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(target, out.errorString());
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            return QStringLiteral("Não foi possível ler a página %1: %2.").arg(source, in.errorString());
        if (read == 0) break;
        if (out.write(buffer.constData(), read) != read)
            return QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(target, out.errorString());
    }
    // An unfinished QSaveFile removes its temporary file; the target appears only through commit.
    if (!out.commit())
        return QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(target, out.errorString());
    return {};
}

// pdftk writes a hidden temporary file beside `output`, which replaces `output` only when pdftk ended
// well and left a file there; an older output stays otherwise. Empty when done, else the reason.
QString mergePdfs(const QStringList& inputs, const QString& output) {
    const QFileInfo info(output);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) return QStringLiteral("A pasta %1 não pôde ser criada.").arg(folder);
    QTemporaryFile temp(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return QStringLiteral("Não foi possível gravar na pasta %1: %2.").arg(folder, temp.errorString());
    temp.close();
    const QString part = temp.fileName();
    // The reservation only keeps the name unique: pdftk is to make the file itself, so that a file found
    // there afterwards is its own. Whatever it leaves under that name goes with `temp` unless renamed.
    QFile::remove(part);

    const platform::RunResult run =
        platform::runProgram(platform::pdftkProgram(), archive::mergeArguments(inputs, part), folder);
    if (!run.started)
        return QStringLiteral("Não foi possível executar o programa de unificação de PDF (pdftk: %1). O "
                              "arquivo %2 não foi gravado.")
            .arg(platform::pdftkProgram(), output);
    if (!run.ok())
        return QStringLiteral(
                   "O programa de unificação de PDF (pdftk) terminou com erro (%1). O arquivo %2 não "
                   "foi gravado.")
            .arg(run.normalExit ? QStringLiteral("código %1").arg(run.exitCode)
                                : QStringLiteral("interrompido"),
                 output);
    const QFileInfo made(part);
    if (!made.isFile() || made.size() == 0)
        return QStringLiteral(
                   "O programa de unificação de PDF (pdftk) terminou sem gerar o PDF. O arquivo %1 não "
                   "foi gravado.")
            .arg(output);
    // rename(2) replaces an existing output in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(output).constData()) != 0)
        return QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
            .arg(output, qt_error_string(errno));
    return {};
}

} // namespace

QStringList exportOptionFaults(const ExportOptions& options) {
    ScanOptions document;
    document.month = options.month;
    document.unit = options.unit;
    document.process = options.process;
    QStringList faults = scanOptionFaults(document);
    if (options.to.trimmed().isEmpty())
        faults << QStringLiteral("Informe a pasta de destino em --to.");
    else if (nativeTarget(options.to).isEmpty())
        faults << QStringLiteral(
                      "Pasta inválida em --to: \"%1\". Use uma pasta do Linux ou um caminho do drive "
                      "C: (ex.: C:\\ZELGED\\AUDITORIA).")
                      .arg(options.to);
    if (options.merge) {
        if (!options.pdf) faults << QStringLiteral("--merge une PDFs: use-a junto com --pdf.");
        if (options.merge->trimmed().isEmpty())
            faults << QStringLiteral("Informe o arquivo PDF unificado em --merge.");
        else if (const QString file = nativeTarget(*options.merge); file.isEmpty())
            faults << QStringLiteral(
                          "Arquivo inválido em --merge: \"%1\". Use um caminho do Linux ou do drive C:.")
                          .arg(*options.merge);
        else if (QFileInfo(file).isDir())
            faults << QStringLiteral("--merge %1 é uma pasta; informe o nome do arquivo PDF unificado.")
                          .arg(file);
    }
    return faults;
}

ExitCode runExport(const ExportOptions& options, const Console& console) {
    if (reportFaults(exportOptionFaults(options), console) || !requireBaseDatabase(console))
        return ExitCode::Refused;
    Document document;
    try {
        document = findDocument(options, console);
    } catch (const Refusal& e) {
        console.error(e.message());
        return ExitCode::Refused;
    } catch (const fb::Error& e) {
        console.error(QStringLiteral("Não foi possível ler o banco do exercício: %1").arg(e.message()));
        return ExitCode::Failed;
    }

    const QString process = options.process.trimmed();
    // Nothing to write is decided before anything is made, like an unknown document: a script can tell it
    // from a failure part-way.
    if (document.pages.isEmpty()) {
        console.error(
            QStringLiteral("O documento %1 da unidade gestora %2 não tem páginas (nenhum arquivo %3 "
                           "em %4). Nada foi exportado.")
                .arg(process, document.unit, PageMask, document.folder));
        return ExitCode::Refused;
    }
    const QString folder = nativeTarget(options.to);
    const QString mergeFile = options.merge ? nativeTarget(*options.merge) : QString();
    const QStringList names = targetNames(document.pages, options.pdf);
    if (const QString problem = collision(document.pages, names, folder, mergeFile); !problem.isEmpty()) {
        console.error(problem);
        return ExitCode::Refused;
    }

    console.info(QStringLiteral("Entidade %1, exercício %2: processo %3 da unidade gestora %4 em %5 (%6).")
                     .arg(document.entity, document.year, process, document.unit, document.folder,
                          counted(document.pages.size(), "página", "páginas")));
    if (!QDir().mkpath(folder)) {
        console.error(QStringLiteral("A pasta %1 não pôde ser criada.").arg(folder));
        return ExitCode::Failed;
    }

    const QString pageFolder = platform::nativePath(document.folder);
    QStringList written;
    const auto stopped = [&](const QString& reason) {
        console.error(reason);
        console.error(QStringLiteral("A exportação parou: %1 de %2 gravados em %3.")
                          .arg(written.size())
                          .arg(counted(names.size(), "arquivo", "arquivos"), folder));
        return ExitCode::Failed;
    };
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        const QString source = pageFolder + QLatin1Char('/') + document.pages.at(i);
        const QString target = QDir(folder).filePath(names.at(i));
        if (options.pdf) {
            try {
                pages::PageToPdf(source, target, pages::WriteCondition::PictureExists);
            } catch (const pages::PdfError& e) {
                return stopped(QString::fromStdString(e.what()));
            }
        } else if (const QString problem = copyPage(source, target); !problem.isEmpty()) {
            return stopped(problem);
        }
        written << target;
        console.info(target);
    }

    if (options.merge) {
        if (const QString problem = mergePdfs(written, mergeFile); !problem.isEmpty()) {
            console.error(problem);
            console.error(QStringLiteral("Os PDFs das páginas ficam em %1.").arg(folder));
            return ExitCode::Failed;
        }
        console.info(mergeFile);
    }
    QString summary =
        QStringLiteral("%1 em %2")
            .arg(counted(written.size(), options.pdf ? "PDF de página gravado" : "página copiada",
                         options.pdf ? "PDFs de página gravados" : "páginas copiadas"),
                 folder);
    if (options.merge) summary += QStringLiteral("; unificados em %1").arg(mergeFile);
    console.info(summary + QLatin1Char('.'));
    return ExitCode::Ok;
}

} // namespace admin
