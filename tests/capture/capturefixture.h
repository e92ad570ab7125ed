/*
 * Gives capture tests a workstation with its databases made and opened. The constructor sets a
 * test-only local address, creates the entity's base and document databases, writes creditor 1,
 * and only then builds a TDados, lets it read the entity and opens its connection. After that, the
 * helpers insert units, commitments and processes, or read rows back, with plain SQL through
 * TestWorkstation against the document database of this entity and year. The destructor undoes
 * this in reverse: the data module first, then the test address. The year string fills GESTORA's
 * year column and is the EXERCICIO key that lockYear marks.
 */
#pragma once

// A workstation with its document database open through a data module, and the rows an import of the
// court-of-accounts files would leave (units, commitments, processes), written with plain SQL.

#include "data/dados.h"
#include "data/location.h"
#include "platform/winpath.h"
#include "platform/workstation.h"
#include "testworkstation.h"

#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QVariant>

#include <memory>

class CaptureWorkstation {
public:
    // Defaults to entity P231 and year 2024. The order of steps matters: the data module is built
    // last, so the databases and the creditor row already exist when it reads the entity and opens
    // its connection.
    explicit CaptureWorkstation(const QString& entity = QStringLiteral("P231"),
                                const QString& year = QStringLiteral("2024"))
        : m_entity(entity), m_year(year) {
        // The address is fixed for the whole life of the fixture and is cleared again in the
        // destructor.
        platform::setLocalIpAddressForTesting(QStringLiteral("10.0.0.5"));
        ws.createBase(entity, year);
        ws.createDocument(entity, year);
        // The creditor every document names (ACERVO.ID_CRE = 1), as the entity's databases hold it.
        exec(QStringLiteral("UPDATE OR INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (1, 'DIVERSOS') MATCHING (ID_CRE)"));
        // The module is held by pointer so that the destructor can drop it at a chosen point,
        // before the test address is undone.
        dados = std::make_unique<TDados>();
        data::EntityRead(*dados);
        dados->SQLConexao.open();
    }
    ~CaptureWorkstation() {
        // SQLConexao is a member of TDados, so dropping the module here closes out its connection
        // before the address is cleared.
        dados.reset();
        platform::setLocalIpAddressForTesting(QString());
    }

    // Every helper below works on this document database, not on the entity's base database.
    QString database() const { return TestWorkstation::documentDatabase(m_entity, m_year); }
    // Windows-style root of the document folders; entity P231 and year 2024 give a root ending in
    // \P231\2024.
    QString root() const { return QStringLiteral("C:\\ZELGED\\") + m_entity + QLatin1Char('\\') + m_year; }
    fb::Connection& connection() { return dados->SQLConexao; }

    void exec(const QString& sql, const QVariantList& params = {}) {
        TestWorkstation::exec(database(), sql, params);
    }
    QList<QVariantList> select(const QString& sql, const QVariantList& params = {}) {
        return TestWorkstation::select(database(), sql, params);
    }
    // Returns the first column of the first row, so it expects a single-value query such as SELECT
    // COUNT(*), which always yields one row.
    int count(const QString& sql, const QVariantList& params = {}) {
        return select(sql, params).first().first().toInt();
    }

    void addUnit(int id, const QString& name) {
        exec(QStringLiteral("INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (?, ?, ?)"),
             {id, name, m_year});
    }
    // Commitment, dotacao and elemento are null unless given. HISTORICO is derived from the code,
    // so process P0000001 gets "HISTORICO DE P0000001".
    void addProcess(const QString& process, int unit, int subFolder, const QString& refmes,
                    const QString& description, double value = 100.0,
                    const QVariant& date = QDate(2024, 3, 10), const QVariant& commitment = {},
                    const QVariant& dotacao = {}, const QVariant& elemento = {}) {
        exec(QStringLiteral(
                 "INSERT INTO PASTA (PROCESSO, ID_GES, ID_SUB, REFMES, DESCRICAO, VALOR, DATA, EMPENHO, "
                 "DOTACAO, ELEMENTO, HISTORICO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {process, unit, subFolder, refmes, description, value, date, commitment, dotacao, elemento,
              QStringLiteral("HISTORICO DE ") + process});
    }
    void addCommitment(const QString& number, const QString& refmes, const QString& dotacao,
                       const QString& elemento) {
        exec(QStringLiteral("INSERT INTO EMPENHO (EMPENHO, REFMES, DOTACAO, ELEMENTO) VALUES (?, ?, ?, ?)"),
             {number, refmes, dotacao, elemento});
    }
    // Marks the year row with SITUACAO 'S'. The tests expect the screen to answer "Mês Bloqueado
    // !" to every guarded change after this call.
    void lockYear() {
        exec(QStringLiteral("UPDATE EXERCICIO SET SITUACAO = 'S' WHERE MESANO = ?"), {m_year});
    }

    // A small JPEG page written straight to the document folder.
    static void writeJpeg(const QString& windowsFile, const QSize& size = QSize(40, 60)) {
        // Every page is one flat gray colour, because only the file's existence and name matter to
        // the tests.
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 200, 200));
        // Parent folders are made first, since QImage::save does not create directories.
        const QString native = platform::nativePath(windowsFile);
        QDir().mkpath(QFileInfo(native).absolutePath());
        image.save(native, "JPG");
    }
    static bool exists(const QString& windowsFile) { return platform::fileExists(windowsFile); }

    // Public so that tests can reach the drive folder (driveC) and the database helpers directly.
    TestWorkstation ws;
    // Owned here and reset in the destructor before the test address is cleared.
    std::unique_ptr<TDados> dados;

private:
    // Entity and year are kept to rebuild database() and root() on each call.
    QString m_entity;
    QString m_year;
};
