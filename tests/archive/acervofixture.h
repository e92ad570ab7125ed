/*
 * Sets up a capture workstation with two units and inserts ACERVO rows through add, with empty
 * columns filled the way the capture screen leaves them. It writes page files into the folders
 * that folder() names, and open() then shows TF_Acervo offscreen. open() builds the
 * scripted-dialogs scope before the screen, and replaces printFile so that printed collects every
 * file the screen would print. titles() and log() dereference screen and dialogs, so they need
 * open() first. The destructor releases the screen before the dialog scope, and the workstation
 * goes last.
 */
#pragma once

// The archive screen on a workstation with documents: ACERVO rows as the capture screen leaves them,
// their page files, and the screen shown offscreen with scripted dialogs.

#include "archive/acervomodel.h"
#include "archive/tfacervo.h"
#include "capturefixture.h"
#include "scripteddialogs.h"

#include <QTableView>
#include <QtTest>

#include <memory>

// One ACERVO row. The fields after credor have defaults, so a brace list can stop early. A null
// credor stores a NULL CREDOR and the text SEM CREDOR in DESCRICAO.
struct ArchiveDocument {
    int id;
    int unit;
    int subFolder;
    QString title;
    QString refmes;
    QVariant credor;
    QVariant valor = 100.0;
    QVariant empenho = {};
    QString historico = {};
    QVariant dotacao = {};
    QVariant elemento = {};
};

class AcervoFixture {
public:
    AcervoFixture() : w(std::make_unique<CaptureWorkstation>()) {
        w->addUnit(3, QStringLiteral("SECRETARIA DE SAUDE"));
        w->addUnit(5, QStringLiteral("SECRETARIA DE EDUCACAO"));
    }
    ~AcervoFixture() {
        screen.reset();
        dialogs.reset();
    }

    void add(const ArchiveDocument& d) {
        // The values bind to the placeholders in order. title fills both TITULO and PROCESSO, and
        // subFolder fills both ID_SUB and ID_SUBPAS. CAMINHO ends in the first two characters of
        // refmes, so "05/2024" gives "...\\2024\\05". The other ids and both dates are fixed.
        w->exec(
            QStringLiteral("INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, "
                           "PROCESSO, EMPENHO, VALOR, DATINC, DATDOC, DESCRICAO, HISTORICO, CAMINHO, REFMES, "
                           "ID_SUBPAS, DOTACAO, ELEMENTO, CREDOR) VALUES (?, ?, 1, ?, 1, 1, ?, ?, ?, ?, "
                           "'2024-05-10', '2024-05-10', ?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.id, d.unit, d.subFolder, d.title, d.title, d.empenho, d.valor,
             d.credor.isNull() ? QStringLiteral("SEM CREDOR") : d.credor.toString(), d.historico,
             QStringLiteral("C:\\ZELGED\\P231\\2024\\") + d.refmes.left(2), d.refmes, d.subFolder, d.dotacao,
             d.elemento, d.credor});
    }
    // The page folder of a document on this workstation.
    static QString folder(const QString& refmes, int unit, const QString& title) {
        // Example: folder("05/2024", 3, "P0000123") gives
        // "C:\\ZELGED\\P231\\2024\\05\\3\\P0000123\\1". The year stays 2024 whatever refmes holds.
        return QStringLiteral("C:\\ZELGED\\P231\\2024\\%1\\%2\\%3\\1")
            .arg(refmes.left(2))
            .arg(unit)
            .arg(title);
    }
    static void page(const QString& folder, const QString& name, const QSize& size = QSize(40, 60)) {
        CaptureWorkstation::writeJpeg(folder + QLatin1Char('\\') + name, size);
    }

    // A QVERIFY failure here only returns from open(), so the calling test goes on and fails at
    // its next check.
    void open() {
        dialogs = std::make_unique<ScriptedDialogsScope>();
        screen = std::make_unique<TF_Acervo>();
        screen->printFile = [this](const QString& file) { printed << file; };
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }

    // The TITULO of every row of the grid, in its order.
    QStringList titles() const {
        QStringList list;
        AcervoModel& model = screen->results();
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.value(row, QStringLiteral("TITULO")).toString().trimmed();
        return list;
    }
    QStringList log() const { return dialogs->dialogs.log; }

    std::unique_ptr<CaptureWorkstation> w;
    std::unique_ptr<ScriptedDialogsScope> dialogs;
    std::unique_ptr<TF_Acervo> screen;
    QStringList printed;
};
