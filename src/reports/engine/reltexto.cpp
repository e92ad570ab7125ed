/*
 * Implements the text report engine's file-name helpers and TRelTexto's life cycle: open, add
 * entries, change page, close and discard, plus search. Entries go into an EntryStore tagged with
 * the current page. m_open and m_page are the state every operation checks. Abrir resets them and
 * picks up the default printer. Fechar hands the report to the preview or the print and always
 * discards it afterwards. Messages flow through erro.
 */
#include "reports/engine/reltexto.h"

#include "platform/printing/cupsprinters.h"
#include "reports/engine/fontcodes.h"
#include "reports/engine/mapping.h"
#include "reports/engine/textencoding.h"

#include <QDateTime>

namespace reports {

namespace {

constexpr int MaxPosition = 999;

} // namespace

QString saveTypeExtension(SaveType type) {
    switch (type) {
    case SaveType::Rtx:
        return QStringLiteral(".RTX");
    case SaveType::Prn:
        return QStringLiteral(".PRN");
    case SaveType::Txt:
        return QStringLiteral(".TXT");
    case SaveType::Pdf:
        return QStringLiteral(".PDF");
    }
    return {};
}

QString fileNameForType(const QString& fileName, SaveType type) {
    qsizetype nameStart = 0;
    // Scans backwards for the last '/', '\\' or ':' so a dot in a directory name is not taken as
    // the extension. "C:\a.b\rel" becomes "C:\a.b\rel.TXT", and "dir/rel.RTX" becomes
    // "dir/rel.TXT".
    for (qsizetype i = fileName.size() - 1; i >= 0; --i)
        if (fileName.at(i) == QLatin1Char('/') || fileName.at(i) == QLatin1Char('\\') ||
            fileName.at(i) == QLatin1Char(':')) {
            nameStart = i + 1;
            break;
        }
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot right at nameStart still counts, so ".x" becomes ".TXT".
    const QString base = dot >= nameStart ? fileName.left(dot) : fileName;
    return base + saveTypeExtension(type);
}

TRelTexto::TRelTexto() : Mapeamento(defaultMapping()) {}

void TRelTexto::erro(const QString& message) {
    if (OnErro)
        OnErro(*this, message);
    else
        ui().message(message);
}

int TRelTexto::defaultFontCode() const {
    return fontCodeOfFlags(defaultFlags(FonteTamanhoPadrao, FonteEstiloPadrao));
}

void TRelTexto::setupControlCodes() {
    m_codes = controlCodes(Impressora, TamanhoQteLinhas, FonteTamanhoPadrao, ImpressoraPersonalizada);
}

PageSource TRelTexto::pageSource() const {
    PageSource source;
    source.store = &m_store;
    source.columns = TamanhoQteColunas;
    source.lines = TamanhoQteLinhas;
    source.defaultPitch = FonteTamanhoPadrao;
    source.values = {pageCount(), QDateTime::currentDateTime(), TitulodoRelatorio};
    return source;
}

void TRelTexto::printerAtOpen() {
    // A port already set is kept, and the printer name and model with it.
    if (!PortaComunicacao.isEmpty()) return;
    const std::optional<printing::PrinterQueue> queue = printing::defaultPrinterQueue();
    if (!queue) return; // no printer system or no default printer: printing says so later
    printerName = queue->name;
    PortaComunicacao =
        queue->deviceUri.contains(QLatin1String("LPT")) ? queue->deviceUri.left(4) : queue->deviceUri;
    // The model follows the queue name through the Mapeamento table.
    Impressora = mapPrinter(queue->name, Mapeamento);
}

bool TRelTexto::Abrir() {
    // Checked first: the open report keeps its page and settings.
    if (m_open) {
        erro(QStringLiteral("Erro #01 - (ABRIR) Relatório já foi aberto..."));
        return false;
    }
    // The printer is looked up before the codes are built, since the lookup can change Impressora.
    printerAtOpen();
    m_page = 1;
    setup = PrintLayout{};
    setup.copies = NumerodeCopias;
    m_store.clear();
    setupControlCodes();
    // The report is marked open before OnNewPage, so the handler's own ImpF calls pass the open
    // check.
    m_open = true;
    if (OnNewPage) OnNewPage(*this, m_page);
    return true;
}

bool TRelTexto::add(int line, int column, const QColor& colour, int flags, QChar kind, const QString& text) {
    // Checks run in this order, so a line of 1000 on a closed report gives Erro #09, not Erro #06.
    if (line > MaxPosition || column > MaxPosition) {
        // This one is only for an owner that listens: reports place lines past the page on purpose.
        if (OnErro)
            OnErro(*this,
                   QStringLiteral("Erro #09 - (POSIÇÃO INVALIDA) Linha %1, Coluna %2").arg(line).arg(column));
        return false;
    }
    if (line < 1 || column < 1) {
        erro(QStringLiteral("RELTEXTO: Posição de Impressão inválida, Linha/Coluna devem ser > 0"));
        return false;
    }
    if (!m_open) {
        erro(QStringLiteral("Erro #06 - (IMP/IMPF) Relatório não foi aberto..."));
        return false;
    }
    if (text.isEmpty()) return false;
    Entry entry;
    entry.page = m_page;
    entry.line = line;
    entry.column = column;
    // Only the low byte of flags selects a font. Flags with nothing there take the default pitch
    // and style.
    entry.fontCode = (flags & 0xFF) ? fontCodeOfFlags(flags) : defaultFontCode();
    entry.kind = kind;
    entry.colour = colour.isValid() ? colour.rgb() : QColor(Qt::black).rgb();
    entry.text = text;
    m_store.add(entry);
    return true;
}

bool TRelTexto::ImpF(int line, int column, const QColor& colour, int flags, const QString& text) {
    return add(line, column, colour, flags, KindText, text);
}

bool TRelTexto::ImpB(int line, int column, const QColor& colour, int flags, const QString& text) {
    return add(line, column, colour, flags, KindBox, text);
}

bool TRelTexto::ImpC(int line, int column, const QString& text) {
    // Control text gets no flags, hence the default font code, and black.
    return add(line, column, Qt::black, 0, KindControl, text);
}

int TRelTexto::NovaPagina() {
    if (!m_open) {
        erro(QStringLiteral("Erro #04 - (NOVA PAGINA) Relatório não foi aberto..."));
        return -1;
    }
    // The event for the page being left runs while m_page still holds that page.
    if (OnBeforeNewPage) OnBeforeNewPage(*this, m_page);
    ++m_page;
    if (OnNewPage) OnNewPage(*this, m_page);
    return m_page;
}

bool TRelTexto::Fechar() {
    if (!m_open) {
        erro(QStringLiteral("Erro #02 - (FECHAR) Relatório não foi aberto..."));
        return false;
    }
    // The report is discarded on every way out, an error in the preview or the print included.
    struct Discard {
        TRelTexto* engine;
        ~Discard() { engine->Descartar(); }
    } discard{this};
    if (OnBeforeNewPage) OnBeforeNewPage(*this, m_page);
    if (OpcoesPreview.Preview) {
        if (OnPreview) OnPreview(*this);
        ui().preview(*this);
    } else {
        Imprimir();
    }
    // Returns true once output was attempted, whatever the print itself returned.
    return true;
}

void TRelTexto::Descartar() {
    m_store.clear();
    m_open = false;
    m_page = 0;
}

TRelTexto::Hit TRelTexto::find(const QString& text, qsizetype after, bool forward, bool matchCase) const {
    Hit hit;
    if (text.isEmpty()) return hit;
    // Folding works one character at a time and keeps the length. A match offset in the folded
    // text is therefore the same offset in the shown text.
    const auto fold = [matchCase](const QString& s) {
        QString folded(s.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = foldAccent(s.at(i));
            folded[i] = matchCase ? c : c.toCaseFolded();
        }
        return folded;
    };
    const QString needle = fold(text);
    const QStringList& entries = m_store.entries();
    // Placeholder values are taken once, so every entry is searched with the same page count and
    // time.
    const PlaceholderValues values{pageCount(), QDateTime::currentDateTime(), TitulodoRelatorio};
    const qsizetype count = entries.size();
    // Backward with after -1 starts at the last entry. With 10 entries and after 4, forward starts
    // at 5 and backward at 3.
    qsizetype i = forward ? (after < 0 ? 0 : after + 1) : (after < 0 ? count - 1 : after - 1);
    Entry entry;
    for (; i >= 0 && i < count; i += forward ? 1 : -1) {
        // Entries that fail to decode, boxes and control text are skipped.
        if (!decodeEntry(entries.at(i), entry) || entry.kind != KindText) continue;
        const qsizetype at = fold(replacePlaceholders(entry.text, values)).indexOf(needle);
        if (at < 0) continue;
        hit.entryIndex = i;
        hit.page = entry.page;
        hit.line = entry.line;
        hit.column = entry.column;
        hit.offset = int(at);
        hit.length = int(needle.size());
        return hit;
    }
    return hit;
}

} // namespace reports
