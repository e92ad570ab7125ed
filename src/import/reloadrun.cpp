// F3 of the import screens: the month's commitments read again from the NE files, then the document
// histories completed with the commitment's own history.

#include "data/dados.h"
#include "data/firebird/fbclient.h"
#include "import/filesets.h"
#include "import/importrun.h"
#include "import/simimporter.h"
#include "import/textrules.h"

#include <QElapsedTimer>

namespace importer {

namespace {

const QString kMarker = QStringLiteral("His.Emp:");
// The window repaints at this pace while the documents are walked.
constexpr qint64 kPumpEveryMs = 50;

} // namespace

RunResult ImportRun::reloadCommitments(const QString& month, const QString& folder,
                                       const QStringList& importList) {
    const RunInputs in = RunInputs::make(month, m_dados.session, folder);
    // Any answer other than the entity code does nothing.
    if (!answered(Secret::Authentication, runtext::AuthCaption, runtext::AuthPrompt, in.lbdir)) return {};

    std::unique_ptr<fb::RowLock> lock;
    try {
        lock = lockImports();
    } catch (const fb::Error& e) {
        return fail(e.message(), false);
    }
    if (!lock) return refuse(runtext::Busy);
    m_host.processingOpened(runtext::Importing);
    try {
        // The month's commitments and the completed histories reach the database together or not at all.
        if (!m_dados.SQLConexao.isOpen()) m_dados.SQLConexao.open();
        fb::Transaction transaction(m_dados.SQLConexao);
        transaction.makeCurrent();
        SimImporter importer(m_dados.SQLConexao, in, m_host);
        for (int i = 0; i < importList.size(); ++i) {
            m_host.status(runtext::Importing + QStringLiteral("NE"));
            if (simType(importList.at(i)) != SimType::NE) continue;
            m_host.fileStarted(i, importList.at(i));
            importer.ReloadCommitments(in.path(importList.at(i)));
            completeHistories();
        }
        transaction.commit();
        m_host.processingClosed();
        m_host.message(runtext::Done);
        RunResult result{Outcome::Completed, runtext::Done, importer.summary()};
        return result;
    } catch (const ImportError& e) {
        return fail(e.message(), true);
    } catch (const fb::Error& e) {
        return fail(e.message(), true);
    }
}

void ImportRun::completeHistories() {
    fb::Connection& db = m_dados.SQLConexao;
    if (!db.isOpen()) db.open();
    const QList<QVariantList> rows =
        db.select(QStringLiteral("SELECT ID_ACE, PROCESSO, EMPENHO, HISTORICO FROM ACERVO ORDER BY ID_ACE"));
    m_host.processingTotal(int(rows.size()));
    m_host.status(QStringLiteral("Aguarde... processando... "));
    QElapsedTimer sincePump;
    sincePump.start();
    for (const QVariantList& row : rows) {
        m_host.status(QStringLiteral("Aguarde... ") + row.at(1).toString());
        m_host.processingStep();
        if (sincePump.elapsed() >= kPumpEveryMs) {
            m_host.pump();
            sincePump.restart();
        }

        const QString historico = row.at(3).toString();
        const QString empenho = text::trim(row.at(2).toString());
        const qsizetype p = historico.indexOf(kMarker);
        // Only a marker that nothing follows yet: a history completed before is left as it is.
        if (p < 0 || empenho.size() != 8 || text::trim(historico.mid(p, 20)) != kMarker) continue;
        const QList<QVariantList> commitment =
            db.select(QStringLiteral("Select empenho,dotacao,elemento,nome,documento,historico from EMPENHO "
                                     "where empenho=? order by empenho"),
                      {row.at(2)});
        if (commitment.isEmpty()) continue;
        db.execute(
            QStringLiteral("UPDATE ACERVO SET HISTORICO = ? WHERE ID_ACE = ?"),
            {text::trim(historico) + QLatin1Char(' ') + commitment.first().at(5).toString(), row.at(0)});
    }
    m_host.pump();
}

} // namespace importer
