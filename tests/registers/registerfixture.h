#pragma once

#include "data/dados.h"
#include "data/location.h"
#include "scripteddialogs.h"
#include "testworkstation.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

// A workstation with entity P231 and year 2024, and the data module opened on it as the program has it
// after its start (connections set, entity read), for the register screens.
class RegisterFixture {
public:
    TestWorkstation ws;
    std::unique_ptr<TDados> dados;
    QString db;

    void setUp() {
        ws.createBase();
        ws.createDocument();
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        dados = std::make_unique<TDados>();
        data::EntityRead(*dados);
        dados->SQLConexao.open();
        dados->showMessage = [](const QString& text) { Dialogs::instance().message(text); };
    }

    // Through the program's own connection: each statement commits on its own.
    void exec(const QString& sql, const QVariantList& p = {}) { dados->SQLConexao.execute(sql, p); }
    QList<QVariantList> select(const QString& sql, const QVariantList& p = {}) {
        return dados->SQLConexao.select(sql, p);
    }
    QVariant scalar(const QString& sql, const QVariantList& p = {}) {
        return select(sql, p).value(0).value(0);
    }

    // Column `column` of every row the grid shows, top to bottom (every packet read).
    static QStringList gridColumn(QTableView* grid, int column) {
        QAbstractItemModel* model = grid->model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, column).data().toString();
        return values;
    }
};
