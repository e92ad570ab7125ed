/*
 * Moves a managing unit's records to another unit code in one transaction, and derives the move's
 * password from the entity code.
 */
#include "registers/unitmove.h"

namespace registers {

QString UnitMovePassword(const QString& entity) {
    return entity.mid(1, 3);
}

void MoveManagingUnit(fb::Connection& connection, const QVariant& exercicio, int from, int to) {
    if (!connection.isOpen()) connection.open();
    fb::Transaction transaction(connection);
    // Zero rows updated means there is no such unit in that year; throwing here comes before the
    // other updates and before the commit.
    if (transaction.execute(QStringLiteral("UPDATE GESTORA SET ATUAL=? WHERE EXERCICIO=? AND ID_GES=?"),
                            {to, exercicio, from}) == 0)
        throw fb::Error(QStringLiteral("A unidade gestora %1 não existe mais no cadastro.").arg(from));
    // These tables are matched on the unit code only, in every year, not on exercicio.
    for (const char* table : {"PASTA", "ACERVO", "DETALHES"})
        transaction.execute(QStringLiteral("UPDATE %1 SET ID_GES=? where id_ges=?").arg(QLatin1String(table)),
                            {to, from});
    transaction.commit();
}

} // namespace registers
