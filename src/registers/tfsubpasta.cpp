/*
 * Sets up the sub-folder register on the generic SimpleRegister form: table SUBPASTA keyed by
 * ID_SUBPAS, over the data module's cdsSubPasta, with the code field read-only.
 */
#include "registers/tfsubpasta.h"

#include "data/dados.h"

#include <QLineEdit>

TF_SubPasta::TF_SubPasta(QWidget* parent) : TF_SubPasta(registers::dataModule(), parent) {}

TF_SubPasta::TF_SubPasta(TDados& dados, QWidget* parent)
    : SimpleRegister({QStringLiteral("SUBPASTA"), QStringLiteral("ID_SUBPAS"), QStringLiteral("Código"),
                      QStringLiteral("Informe a Descrição da Topografia"), false},
                     dados.cdsSubPasta, dados, parent) {
    setObjectName(QStringLiteral("F_SubPasta"));
    db_codigo->setEnabled(false);
}
