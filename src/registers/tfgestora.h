#pragma once

#include "registers/simpleregister.h"

// The managing-units register (GESTORA). A unit that still has processes is not deleted, and F7 in the list
// moves all processes, documents and payment details of the current unit to another unit code, behind the
// entity's password. A unit included here belongs to the open year.
class TF_Gestora : public SimpleRegister {
    Q_OBJECT

public:
    static inline const QString HasDocuments = QStringLiteral("Existem Documentos com esta Gestora!");
    static inline const QString DestinationCaption = QStringLiteral("Autenticação");
    static inline const QString DestinationPrompt = QStringLiteral("Digite Código Destino:");
    static inline const QString PasswordCaption = QStringLiteral("Senha");
    static inline const QString PasswordPrompt = QStringLiteral("Digite a Senha:");

    explicit TF_Gestora(QWidget* parent = nullptr);
    TF_Gestora(TDados& dados, QWidget* parent);

    void btnExcluirClick() override;
    // F7 in the list: asks for the destination code and the password, then moves the current unit.
    void MoveUnit();

protected:
    bool FormKeyDown(QWidget* receiver, QKeyEvent* key) override;
    void completeNewRow() override;
    bool event(QEvent* e) override;
};
