/*
 * Sets up the creditors register on CREDOR keyed by ID_CRE, over the module's creditor cache, with
 * Enter saving.
 */
#include "registers/tfcredor.h"

#include "data/dados.h"

TF_Credor::TF_Credor(QWidget* parent) : TF_Credor(registers::dataModule(), parent) {}

TF_Credor::TF_Credor(TDados& dados, QWidget* parent)
    : SimpleRegister(
          {QStringLiteral("CREDOR"), QStringLiteral("ID_CRE"), QStringLiteral("Código"), QString(), true},
          dados.cdsCredor, dados, parent) {
    setObjectName(QStringLiteral("F_Credor"));
}
