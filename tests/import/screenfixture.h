#pragma once

// A workstation for the import screen's tests: base and document databases of one entity and year on a
// private drive C:, the data module open on them, the scripted dialogs installed, and helpers to seed and
// read rows with plain SQL.

#include "data/dados.h"
#include "data/location.h"
#include "import/tfimporta.h"
#include "importfixtures.h"
#include "scripteddialogs.h"
#include "testworkstation.h"

#include <QDate>
#include <QVariant>

#include <memory>

class ScreenWorkstation {
public:
    ScreenWorkstation(const QString& entity, const QString& year) : m_entity(entity), m_year(year) {
        ws.createBase(entity, year);
        ws.createDocument(entity, year);
        dados = std::make_unique<TDados>();
        data::EntityRead(*dados);
        dados->SQLConexao.open();
        // The payment numbers of the committed SIM files are in field 9.
        dados->session.lbnossa = QStringLiteral("S");
    }
    ~ScreenWorkstation() {
        screen.reset();
        dados.reset();
    }

    // The screen of the entity, as the main window's menu opens it.
    TFimporta& open() {
        screen.reset(static_cast<TFimporta*>(createImportScreen(nullptr)));
        return *screen;
    }

    QString database() const { return TestWorkstation::documentDatabase(m_entity, m_year); }
    void exec(const QString& sql, const QVariantList& params = {}) {
        TestWorkstation::exec(database(), sql, params);
    }
    QList<QVariantList> select(const QString& sql, const QVariantList& params = {}) {
        return TestWorkstation::select(database(), sql, params);
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return select(sql, params).first().first().toInt();
    }
    // The first column of every row, trimmed.
    QStringList column(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        for (const QVariantList& row : select(sql, params))
            out << row.first().toString().trimmed();
        return out;
    }

    void addProcess(const QString& processo, int idGes, const QString& refmes) {
        exec(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, ID_SUB, REFMES) VALUES (?, ?, 1, ?)"),
             {processo, idGes, refmes});
    }
    void addCreditor(int id, const QString& name) {
        exec(QStringLiteral(
                 "UPDATE OR INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (?, ?) MATCHING (ID_CRE)"),
             {id, name});
    }
    // A document row (ACERVO) of a process; its creditor must exist.
    void addDocument(int id, const QString& processo, const QString& refmes, const QVariant& empenho = {},
                     const QVariant& historico = {}) {
        exec(QStringLiteral(
                 "INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, EMPENHO, "
                 "PROCESSO, DATINC, DATDOC, DESCRICAO, HISTORICO, CAMINHO, REFMES, ID_SUBPAS) "
                 "VALUES (?, 3, 0, 1, 0, 1, 'DOC', ?, ?, ?, ?, 'DOC', ?, 'C:\\ZELGED', ?, 1)"),
             {id, empenho, processo, QDate(2024, 1, 5), QDate(2024, 1, 5), historico, refmes});
    }

    TestWorkstation ws;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<TFimporta> screen;
    ScriptedDialogsScope dialogs;

private:
    QString m_entity, m_year;
};
