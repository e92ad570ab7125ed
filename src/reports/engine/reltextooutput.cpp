// TRelTexto's output: printing by the model's route, saving and loading files.
#include "reports/engine/reltexto.h"

#include "platform/atomicwrite.h"
#include "platform/printing/cupsprinters.h"
#include "platform/printing/printerport.h"
#include "platform/winpath.h"
#include "reports/engine/graphicsroute.h"
#include "reports/engine/pdfexport.h"
#include "reports/engine/reportfile.h"
#include "reports/engine/textroute.h"

#include <QFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <sys/stat.h>

namespace reports {

namespace {

const QString Printing = QStringLiteral("Imprimindo...");
const QString Saving = QStringLiteral("Gravando...");
const QString Reading = QStringLiteral("Lendo...");

// The two messages separate a file that could not be opened from one that opened but could not be
// written.
QString openError(const QString& name) {
    return QStringLiteral("Erro na abertura do arquivo...\n\nArquivo: ") + name;
}

QString writeError(const QString& name) {
    return QStringLiteral("Erro na gravaçao do arquivo...\n\nArquivo: ") + name;
}

// The queue a print goes to: the chosen printer, else the default one (empty when there is none).
QString queueName(const QString& printerName) {
    if (!printerName.isEmpty()) return printerName;
    const auto queue = printing::defaultPrinterQueue();
    return queue ? queue->name : QString();
}

} // namespace

bool TRelTexto::cancelled(ProgressSink* progress) {
    // Without a progress window nothing is ever cancelled. Otherwise a step that answers false
    // fires OnCancel and reports the stop.
    if (!progress || progress->step()) return false;
    if (OnCancel) OnCancel(*this);
    return true;
}

bool TRelTexto::Imprimir() {
    bool continuar = true;
    // OnBeforePrint can veto by clearing continuar. Nothing else happens then, not even
    // OnAfterPrint.
    if (OnBeforePrint) OnBeforePrint(*this, continuar);
    if (!continuar) return false;
    // The setup's selection, filter, order and copies give the exact page list. For example, 2
    // uncollated copies of pages 1-2 send 1,1,2,2.
    const QList<int> sequence = printSequence(setup, pageCount());
    if (sequence.isEmpty()) {
        erro(QStringLiteral("Nenhuma página do relatório está nas páginas escolhidas para imprimir."));
        return false;
    }
    std::unique_ptr<ProgressSink> progress;
    if (MostrarProgresso) progress = ui().progress(Printing, TitulodoRelatorio, int(sequence.size()));
    // Only Grafico draws pages. Every other model, Bobina included, goes through the text route
    // and its control codes.
    const bool printed = Impressora == Model::Grafico ? printGraphics(sequence, progress.get())
                                                      : printText(sequence, progress.get());
    progress.reset();
    if (printed && OnAfterPrint) OnAfterPrint(*this);
    return printed;
}

bool TRelTexto::printText(const QList<int>& sequence, ProgressSink* progress) {
    // Placeholder values are those of this moment, shared by every page of the job.
    const TextRoute route(
        m_store, {Impressora, m_codes, TamanhoQteLPP, FonteTamanhoPadrao, FonteEstiloPadrao, Acentuacao},
        pageSource().values);
    // The whole job is made before any of it goes out: a cancelled print sends nothing.
    QByteArray bytes = route.documentStart();
    for (const int page : sequence) {
        bytes += route.page(page);
        if (cancelled(progress)) return false;
    }
    bytes += route.documentEnd();

    // The bytes go either as a raw job to the queue (the chosen printer, else the default) or
    // straight to PortaComunicacao.
    if (UsaGerenciadorImpr) {
        const printing::PrintResult result =
            printing::submitRawJob(queueName(printerName), TitulodoRelatorio, bytes);
        if (!result.ok) erro(QStringLiteral("Error ") + QString::number(result.errorNumber));
        return result.ok;
    }
    const printing::PrintResult result = printing::writeToPort(PortaComunicacao, bytes);
    if (!result.ok)
        erro(QStringLiteral("Erro #03 - I/O %1 %2").arg(result.errorNumber).arg(PortaComunicacao));
    return result.ok;
}

bool TRelTexto::printGraphics(const QList<int>& sequence, ProgressSink* progress) {
    QString error;
    // The UI supplies the printer device. On failure it fills `error`, which is shown as it is.
    const std::unique_ptr<GraphicsPrinter> printer =
        ui().graphicsPrinter(queueName(printerName), TitulodoRelatorio, Orientacao, error);
    if (!printer) {
        erro(error);
        return false;
    }
    QPagedPaintDevice* device = printer->device();
    QPainter painter;
    if (!painter.begin(device)) {
        erro(QStringLiteral("Não foi possível começar a impressão na impressora \"%1\".").arg(printerName));
        return false;
    }
    const QSizeF paperMm = device->pageLayout().fullRect(QPageLayout::Millimeter).size();
    // Unlike the PDF export, the printer's unprintable margins are passed in, so graphicsTargetMm
    // can allow for them.
    const QRectF mm = graphicsTargetMm(paperMm, printer->unprintableMm(), Margens, TamanhoQteColunas,
                                       FonteTamanhoPadrao, TamanhoQteLinhas, TamanhoQteLPP);
    const double perMmX = device->width() / paperMm.width();
    const double perMmY = device->height() / paperMm.height();
    const QRectF target(mm.x() * perMmX, mm.y() * perMmY, mm.width() * perMmX, mm.height() * perMmY);
    const PageSource source = pageSource();
    bool first = true;
    for (const int page : sequence) {
        // Each page but the first starts a new sheet. A page number repeated in the sequence is
        // drawn again on its own sheet.
        if (!first) device->newPage();
        first = false;
        drawGraphicsPage(painter, source, page, target);
        if (cancelled(progress)) {
            // Cancelling aborts the job first, then ends the painter; the print counts as not
            // made.
            printer->abort();
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool TRelTexto::Salvar(const QString& fileName, SaveType type) {
    // The extension is fixed before OnSave, which may still change the whole name.
    QString name = fileNameForType(fileName, type);
    if (OnSave) OnSave(*this, name);
    // Checked after OnSave, so the handler runs even when this save is refused.
    if (type == SaveType::Prn && Impressora == Model::Grafico) {
        erro(QStringLiteral("Desculpe, mas o modo gráfico não esta disponível..."));
        return false;
    }
    const PageSource source = pageSource();
    QByteArray bytes;
    std::unique_ptr<ProgressSink> progress;
    // The lambda reads `progress` by reference, so it sees whichever window the chosen case
    // creates. Until one exists, step always continues.
    const auto step = [&] { return !cancelled(progress.get()); };
    switch (type) {
    case SaveType::Rtx: {
        // RTX progress counts entries, TXT and PDF count pages, and PRN counts the print sequence.
        progress = ui().progress(Saving, name, int(m_store.size()));
        const WriteResult written = reportFileBytes({{TitulodoRelatorio, TamanhoQteLinhas, TamanhoQteColunas,
                                                      TamanhoQteLPP, FonteTamanhoPadrao, FonteEstiloPadrao},
                                                     m_store.entries()},
                                                    step);
        if (written.status == FileStatus::Cancelled) return false;
        if (written.status == FileStatus::HeaderUnwritable) {
            erro(QStringLiteral("Erro na gravação do Registro de Controle..."));
            return false;
        }
        if (written.status != FileStatus::Ok) {
            erro(writeError(name));
            return false;
        }
        bytes = written.bytes;
        break;
    }
    case SaveType::Prn: {
        // PRN writes what Imprimir would send on the text route: the setup's selection, order and
        // copies, not simply every page.
        const QList<int> sequence = printSequence(setup, pageCount());
        // Only PRN honours MostrarProgresso; the other types always show a window.
        if (MostrarProgresso) progress = ui().progress(Printing, TitulodoRelatorio, int(sequence.size()));
        const TextRoute route(
            m_store, {Impressora, m_codes, TamanhoQteLPP, FonteTamanhoPadrao, FonteEstiloPadrao, Acentuacao},
            source.values);
        bytes = route.documentStart();
        for (const int page : sequence) {
            bytes += route.page(page);
            if (!step()) return false;
        }
        bytes += route.documentEnd();
        break;
    }
    case SaveType::Txt: {
        progress = ui().progress(Saving, name, pageCount());
        // TXT always writes every page once, whatever the print setup says.
        for (int page = 1; page <= pageCount(); ++page) {
            bytes += textFilePage(m_store, page, TamanhoQteLinhas, source.values);
            if (!step()) return false;
        }
        break;
    }
    case SaveType::Pdf: {
        progress = ui().progress(Saving, name, pageCount());
        bool stopped = false;
        // reportPdf has its own cancel flag, because an empty array alone cannot tell a cancel
        // from a failure.
        bytes = reportPdf(source, TitulodoRelatorio, Orientacao, Margens, TamanhoQteLPP, step, stopped);
        if (stopped) return false;
        if (bytes.isEmpty()) {
            erro(writeError(name));
            return false;
        }
        break;
    }
    }
    progress.reset();
    return saveBytes(name, type, bytes);
}

bool TRelTexto::saveBytes(const QString& name, SaveType, QByteArray& bytes) {
    const QString native = platform::nativePath(name);
    // `opened` decides between the open message and the write message.
    const platform::WriteOutcome written = platform::writeFileReplacing(native, bytes);
    if (written.ok) return true;
    erro(written.opened ? writeError(name) : openError(name));
    return false;
}

bool TRelTexto::Carregar(const QString& fileName) {
    QString name = fileName;
    // OnLoad may redirect the name before it is turned into a native path.
    if (OnLoad) OnLoad(*this, name);
    const QString native = platform::nativePath(name);
    // lstat describes a link itself, so a link fails the regular-file test and is refused with the
    // open message.
    struct stat info {};
    QFile file(native);
    // Never read through a symbolic link.
    if (native.isEmpty() || ::lstat(QFile::encodeName(native).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode) || !file.open(QIODevice::ReadOnly)) {
        erro(openError(name));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        erro(openError(name));
        return false;
    }
    file.close();

    std::unique_ptr<ProgressSink> progress =
        ui().progress(Reading, name, int(qMax<qsizetype>(0, bytes.count('\n') - 9)));
    const ReadResult read = readReportFile(bytes, [&] { return !cancelled(progress.get()); });
    progress.reset();
    // Returning here, before any field is assigned, is what keeps the current report on failure.
    if (read.status == FileStatus::Cancelled) return false;
    if (read.status != FileStatus::Ok) {
        erro(QStringLiteral("Formato do arquivo é inválido..."));
        return false;
    }
    const ReportFileHeader& h = read.content.header;
    TitulodoRelatorio = h.title;
    TamanhoQteLinhas = h.lines;
    TamanhoQteColunas = h.columns;
    TamanhoQteLPP = h.lpp;
    FonteTamanhoPadrao = h.pitch;
    FonteEstiloPadrao = h.styles;
    m_store.assign(read.content.entries);
    m_open = true;
    // The current page becomes the last one, so further entries go after the loaded ones.
    m_page = pageCount();
    // Codes are rebuilt because the page length and the default pitch may have changed.
    setupControlCodes();
    if (!read.undecodable.isEmpty())
        erro(QStringLiteral("Erro #10 - (PARAMETROS INVÁLIDOS) Comando %1").arg(read.undecodable.first()));
    if (read.declaredCount != read.entryLines)
        erro(QStringLiteral("RelTexto: Erro no controle, relatório pode causar erro"));
    return true;
}

} // namespace reports
