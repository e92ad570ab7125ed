#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TDados;

namespace reports {

class TRelTexto;

// The three management reports of the "Relatórios" menu, laid out on the main window's engine: how many
// page files each month and managing unit holds ("Resumo Quantitativo"), and the process folders without
// and with pages ("Processos não Escaneados", "Processos Escaneados"). Each run opens the report
// (Abrir) and writes all its lines; the caller then closes it (Fechar: the preview) or saves it. When a
// run fails part-way it throws, and the open report is the caller's to discard.
class ManagementReports {
public:
    ManagementReports(TRelTexto& engine, TDados& dados);

    // Called after every line and now and then during a long folder scan, so the windows stay painted.
    std::function<void()> processEvents;

    // "Resumo Quantitativo" of month `month` (0: every month). False when the report could not be opened
    // (the engine has said why).
    bool ResumoQuantitativo(int month);
    // "Processos Escaneados" (`escaneados`) or "Processos não Escaneados"; false as above.
    bool Processos(bool escaneados);

    // The process report's heading, printed on every new page of a process report (the engine's
    // OnNewPage while one runs).
    void RelTexto1NewPage(int pagina);

    // The answer to the month question as the standard conversion reads it (blanks before the number,
    // a sign, digits); false for anything else, the empty answer of a cancel included.
    static bool monthAnswer(const QString& text, int& month);

    // Month names: 1 "JANEIRO/" .. 12 "DEZEMBRO/"; empty outside 1 to 12.
    static QString monthName(int month);

    // Report state of the main window: the heading title of the process report in progress and the next
    // line to print on the current page.
    QString reportTitle;
    int reportLine = 0;

private:
    void summaryHeading(bool allMonths);
    void pageChange(bool allMonths);
    void pump() const;

    TRelTexto& m_engine;
    TDados& m_dados;
};

} // namespace reports
