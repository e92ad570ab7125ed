#pragma once

#include "reports/engine/reltexto.h"

// The small two-page report whose printer files are written by hand in reference/ (see
// reference/make_prn_references.sh for its layout).
inline void writeSmallReport(reports::TRelTexto& engine) {
    using namespace reports;
    engine.TitulodoRelatorio = QStringLiteral("Relatório pequeno");
    engine.Abrir();
    engine.ImpF(1, 1, Qt::black, Expandido, QStringLiteral("RELATÓRIO"));
    engine.ImpF(1, 20, Qt::black, 0, QStringLiteral("Página &PAGE&"));
    engine.ImpF(3, 5, Qt::black, Negrito, QStringLiteral("Ação"));
    engine.ImpF(3, 7, Qt::black, 0, QStringLiteral("xy"));
    engine.NovaPagina();
    engine.ImpF(2, 3, Qt::black, Comprimir17 | Italico, QStringLiteral("fim"));
    engine.ImpB(2, 10, Qt::black, 0, QStringLiteral("─┼─"));
    engine.ImpC(2, 20, QStringLiteral("\x1bx1"));
}
