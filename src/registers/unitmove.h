#pragma once

#include "data/firebird/fbclient.h"

#include <QString>
#include <QVariant>

// Moving a managing unit: every process, document and payment detail of one unit code goes to another
// code, and the unit's row remembers where they went (ATUAL). The unit's own row keeps its code.
namespace registers {

// The password the move asks for: the three characters after the first of the entity code ("231" for
// P231).
QString UnitMovePassword(const QString& entity);

// In one transaction: GESTORA.ATUAL := `to` on the unit's row (`from` in year `exercicio`), then PASTA,
// ACERVO and DETALHES rows of unit `from` are given unit `to`. Either all of it takes effect or, on any
// server error, none of it: the transaction is rolled back and the server's error thrown (fb::Error). A unit
// row that no longer exists is refused the same way. Opens the connection when closed.
void MoveManagingUnit(fb::Connection& connection, const QVariant& exercicio, int from, int to);

} // namespace registers
