#pragma once

#include "data/dados.h"
#include "data/location.h"
#include "testworkstation.h"

#include <QtTest>

#include <memory>

// A workstation of entity P231 with year 2013 (the document database has the year's row and its twelve
// months, all open and shown) and rows of 2012 that the screen must leave out; the data module opened on it.
class ProtectionFixture {
public:
    TestWorkstation ws;
    std::unique_ptr<TDados> dados;
    QString db;

    void setUp() {
        ws.createBase(QStringLiteral("P231"), QStringLiteral("2013"));
        ws.createDocument(QStringLiteral("P231"), QStringLiteral("2013"));
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2013"));
        dados = std::make_unique<TDados>();
        data::EntityRead(*dados);
        dados->SQLConexao.open();
        exec(QStringLiteral("INSERT INTO EXERCICIO (MESANO, SITUACAO, PROTECAO) VALUES ('2012', 'S', 'S')"));
        exec(QStringLiteral(
            "INSERT INTO EXERCICIO (MESANO, SITUACAO, PROTECAO) VALUES ('06/2012', 'S', 'N')"));
    }
    // Every 2013 period open and shown again.
    void reset() {
        exec(QStringLiteral(
            "UPDATE EXERCICIO SET SITUACAO = 'N', PROTECAO = 'N' WHERE MESANO CONTAINING '2013'"));
    }

    void exec(const QString& sql, const QVariantList& p = {}) { dados->SQLConexao.execute(sql, p); }
    QVariant flag(const QString& field, const QString& period) {
        return dados->SQLConexao
            .select(QStringLiteral("SELECT %1 FROM EXERCICIO WHERE MESANO = ?").arg(field), {period})
            .value(0)
            .value(0);
    }
};
