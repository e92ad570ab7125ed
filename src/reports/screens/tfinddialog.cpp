/*
 * Builds the find dialog and turns each "Localizar &próxima" press into one findRequested signal
 * carrying the text, the direction and the match-case choice. The search itself is done by
 * whatever receives the signal.
 */
#include "reports/screens/tfinddialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace reports {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Localizar"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("&Localizar:"), this);
    edTexto = new QLineEdit(this);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    label->setBuddy(edTexto);
    ckPalavra = new QCheckBox(QStringLiteral("Somente palavras &inteiras"), this);
    ckPalavra->setObjectName(QStringLiteral("ckPalavra"));
    // Shown but disabled, and never read when the signal is built.
    ckPalavra->setEnabled(false);
    ckMaiusculas = new QCheckBox(QStringLiteral("Diferenciar &maiúsculas e minúsculas"), this);
    ckMaiusculas->setObjectName(QStringLiteral("ckMaiusculas"));
    auto* direction = new QGroupBox(QStringLiteral("Direção"), this);
    auto* directionRow = new QHBoxLayout(direction);
    rbAcima = new QRadioButton(QStringLiteral("Para &cima"), direction);
    rbAcima->setObjectName(QStringLiteral("rbAcima"));
    rbAbaixo = new QRadioButton(QStringLiteral("Para &baixo"), direction);
    rbAbaixo->setObjectName(QStringLiteral("rbAbaixo"));
    // Down is preselected. The signal's forward argument is simply whether this button is checked.
    rbAbaixo->setChecked(true);
    directionRow->addWidget(rbAcima);
    directionRow->addWidget(rbAbaixo);
    btProxima = new QPushButton(QStringLiteral("Localizar &próxima"), this);
    btProxima->setObjectName(QStringLiteral("btProxima"));
    btProxima->setDefault(true);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(edTexto, 0, 1);
    grid->addWidget(btProxima, 0, 2);
    grid->addWidget(ckPalavra, 1, 0, 1, 2);
    grid->addWidget(btCancelar, 1, 2);
    grid->addWidget(ckMaiusculas, 2, 0, 1, 2);
    grid->addWidget(direction, 3, 0, 1, 2);
    connect(btProxima, &QPushButton::clicked, this, [this] {
        // An empty field emits nothing.
        if (!edTexto->text().isEmpty())
            emit findRequested(edTexto->text(), rbAbaixo->isChecked(), ckMaiusculas->isChecked());
    });
    // Only hides the dialog, so the object and its text are kept for the next search.
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::hide);
}

} // namespace reports
