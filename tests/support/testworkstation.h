#pragma once

#include "tempdrive.h"

#include <QString>
#include <QVariant>

// A workstation on a temporary drive C:: its base database (one entity, its years) and year databases on
// the embedded engine.
class TestWorkstation : public TempDrive {
public:
    // Creates "C:\zelGed\base\base.gdb" with one MUNICIPIO row and an EXERCICIO row for the year.
    void createBase(const QString& entity = QStringLiteral("P231"), const QString& year = QStringLiteral("2024"),
                    const QString& name = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"), const QVariant& cgc = {});
    // Creates the entity's document database of the year, current or in the older layout.
    void createDocument(const QString& entity = QStringLiteral("P231"), const QString& year = QStringLiteral("2024"),
                        bool older = false);

    static QString documentDatabase(const QString& entity, const QString& year);
    static QString baseDatabase();

    // Runs statements on a database outside the program's connections.
    static void exec(const QString& database, const QString& sql, const QVariantList& params = {});
    static QList<QVariantList> select(const QString& database, const QString& sql, const QVariantList& params = {});
};
