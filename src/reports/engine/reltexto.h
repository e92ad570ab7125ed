#pragma once

#include "reports/engine/entrystore.h"
#include "reports/engine/pagepainter.h"
#include "reports/engine/pageselection.h"
#include "reports/engine/printercodes.h"
#include "reports/engine/reporttypes.h"
#include "reports/engine/reportui.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

namespace reports {

// The four kinds of file the preview saves.
enum class SaveType { Rtx, Prn, Txt, Pdf };

// ".RTX", ".PRN", ".TXT", ".PDF".
QString saveTypeExtension(SaveType type);

// `fileName` with its extension (from the last dot of its last component) replaced by that of `type`,
// or the extension appended when it has none: "relatorio.RTX" as text is "relatorio.TXT".
QString fileNameForType(const QString& fileName, SaveType type);

// The text report engine: pages of fixed-pitch text placed at line and column positions of a character
// grid, kept as sorted entry strings (entrystore.h), shown in a preview, saved and reloaded as files,
// printed through graphics printing or as text with printer control codes.
//
//   engine.Abrir();                       // page 1; OnNewPage(1) prints the heading
//   engine.ImpF(3, 1, Qt::black, Expandido, "ABC");
//   engine.NovaPagina();                  // OnBeforeNewPage(1), page 2, OnNewPage(2)
//   engine.Fechar();                      // preview (or print), then the report is discarded
//
// Everything runs on the caller's thread. Messages go to OnErro when it is assigned, else to the UI's
// message box.
class TRelTexto {
public:
    TRelTexto();
    TRelTexto(const TRelTexto&) = delete;
    TRelTexto& operator=(const TRelTexto&) = delete;

    // ---- settings (the values of the main window's engine are set by its owner) ----
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 96;
    Lpp TamanhoQteLPP = Lpp::Seis;
    Pitch FonteTamanhoPadrao = Pitch::S10cpp;
    int FonteEstiloPadrao = 0; // StyleBit values
    Orientation Orientacao = Orientation::Portrait;
    Margins Margens;
    int NumerodeCopias = 1;
    Model Impressora = Model::Epson;
    QString PortaComunicacao; // empty: the default printer's port is taken at Abrir
    QStringList Mapeamento;
    bool UsaGerenciadorImpr = true;
    AccentMode Acentuacao = AccentMode::Transliterate;
    bool MostrarProgresso = true;
    QString TitulodoRelatorio;
    QString CaptionSetup = QStringLiteral("RelTexto Setup");
    QColor CorForm;
    QColor CorFonte = Qt::black;
    CustomPrinterCodes ImpressoraPersonalizada;
    PreviewOptions OpcoesPreview;

    // The printer (CUPS queue) the report goes to; empty: the system's default printer.
    QString printerName;
    // Page selection, copies, collate, reverse and odd/even of the next print (set by Abrir and the setup).
    PrintLayout setup;

    // ---- events ----
    std::function<void(TRelTexto&, int pagina)> OnNewPage;
    std::function<void(TRelTexto&, int pagina)> OnBeforeNewPage;
    std::function<void(TRelTexto&, const QString& mensagem)> OnErro;
    std::function<void(TRelTexto&, bool& continuar)> OnBeforePrint;
    std::function<void(TRelTexto&)> OnAfterPrint;
    std::function<void(TRelTexto&)> OnPreview;
    std::function<void(TRelTexto&)> OnCancel;
    std::function<void(TRelTexto&, QString& arquivoLocal)> OnSave;
    std::function<void(TRelTexto&, QString& arquivoLocal)> OnLoad;

    // The windows around the engine; not owned. Without one, HeadlessReportUi.
    void setUi(ReportUi* ui) { m_ui = ui; }
    ReportUi& ui() const { return m_ui ? *m_ui : HeadlessReportUi::instance(); }

    // ---- operations ----

    // Starts an empty report at page 1. When PortaComunicacao is empty, the system's default printer
    // becomes the printer: its port (the queue's device URI, only its first four characters when it
    // names an LPT port) and the model its name maps to. Copies from NumerodeCopias, collate on, reverse
    // off, no page selection, no odd/even filter. Refused with "Erro #01" while a report is open (the
    // open report is left as it is). Then OnNewPage(1).
    bool Abrir();

    // Adds a text entry on the current page at (line, column) with `flags` (FontFlag values; none: the
    // default pitch and style). True when stored. Refused: line or column above 999 ("Erro #09", only to
    // OnErro), below 1, no open report ("Erro #06"); an empty text stores nothing.
    bool ImpF(int line, int column, const QColor& colour, int flags, const QString& text);
    // The same for box-drawing characters (drawn as lines, printed as plain characters) and for printer
    // control text (sent raw on the text routes, never drawn).
    bool ImpB(int line, int column, const QColor& colour, int flags, const QString& text);
    bool ImpC(int line, int column, const QString& text);

    // OnBeforeNewPage(current), the page number goes up by one, OnNewPage(new); returns the new page, or
    // -1 without an open report ("Erro #04").
    int NovaPagina();

    // OnBeforeNewPage(current), then the preview (OnPreview first) when OpcoesPreview.Preview is set,
    // else the print; the report is then discarded. False without an open report ("Erro #02").
    bool Fechar();

    // Discards the open report without output (after a failure while it was being made).
    void Descartar();

    bool isOpen() const { return m_open; }
    int pagina() const { return m_page; }
    const EntryStore& store() const { return m_store; }
    // The report's number of pages: the page of its last entry, 1 when it has none.
    int pageCount() const { return m_store.lastPage(); }
    // The default font code (FonteTamanhoPadrao and FonteEstiloPadrao).
    int defaultFontCode() const;

    // The control codes of the current model, page length and spacing; set again after the model changes.
    void setupControlCodes();
    const ControlCodes& codes() const { return m_codes; }

    // What the painters need, with the placeholders' values of now.
    PageSource pageSource() const;

    // ---- output ----

    // Prints the report (or the setup's selection) on the printer, by the model's route: OnBeforePrint
    // (stops when it says no), the progress window "Imprimindo..." when MostrarProgresso, OnCancel when
    // cancelled (nothing is printed then), OnAfterPrint at the end. False when nothing was printed.
    bool Imprimir();

    // Saves as `type` under `fileName` with the type's extension (Windows form or native path); the file
    // appears complete or not at all. OnSave may change the name. False when nothing was written.
    bool Salvar(const QString& fileName, SaveType type);

    // Reads a report file, which replaces the report and its settings; the report is open afterwards.
    // On any failure the report is left as it was.
    bool Carregar(const QString& fileName);

    // A search hit: the entry, its page, and the found characters within its shown text.
    struct Hit {
        qsizetype entryIndex = -1;
        int page = 0;
        int line = 0;
        int column = 0;
        int offset = 0;
        int length = 0;
        bool found() const { return entryIndex >= 0; }
    };
    // Searches the text entries from the one after `after` (forward) or before it (backward); -1 with
    // forward starts at the first entry. Accented letters match plain ones; case is ignored unless
    // `matchCase`.
    Hit find(const QString& text, qsizetype after, bool forward, bool matchCase) const;

    // Sends a message to OnErro, or to the UI's message box when OnErro is not assigned.
    void erro(const QString& message);

private:
    bool add(int line, int column, const QColor& colour, int flags, QChar kind, const QString& text);
    void printerAtOpen();
    bool printText(const QList<int>& sequence, ProgressSink* progress);
    bool printGraphics(const QList<int>& sequence, ProgressSink* progress);
    bool saveBytes(const QString& name, SaveType type, QByteArray& bytes);
    bool cancelled(ProgressSink* progress);

    ReportUi* m_ui = nullptr;
    EntryStore m_store;
    ControlCodes m_codes;
    bool m_open = false;
    int m_page = 0;
};

} // namespace reports
