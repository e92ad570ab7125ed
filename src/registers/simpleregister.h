#pragma once

#include "registers/tfpadrao.h"

class QLabel;
class TDados;

// A register of a code assigned by the system and a description typed by the user, on the standard form:
// the rules the managing units, creditors and sub-folders share.
//  - Include proposes the largest code + 1; save takes the code afresh (largest + 1 read at that moment), so
//    a code another workstation saved meanwhile is not reused.
//  - A description of two characters or fewer is refused on save; Enter in an empty description is refused.
class SimpleRegister : public TF_padrao {
    Q_OBJECT

public:
    static inline const QString InvalidDescription = QStringLiteral(":: Descrição inválida! ::");
    static inline const QString EmptyDescription = QStringLiteral("A DESCRIÇÃO deve ser preenchida!");

    struct Definition {
        QString table;       // GESTORA, CREDOR, SUBPASTA
        QString codeField;   // ID_GES, ID_CRE, ID_SUBPAS
        QString codeCaption; // "Gestora", "Código"
        QString hint;        // the description box's hint (shown in the status bar while it has the focus)
        bool enterSaves;     // Enter in the description presses "&Gravar" (otherwise: next control)
    };

    SimpleRegister(const Definition& definition, data::ClientDataSet& cds, TDados& dados,
                   QWidget* parent = nullptr);

    void btnIncluirClick() override;
    void btnAlterarClick() override;
    void btnGravarClick() override;
    // Enter in the description box.
    void descriptionEnter();

    QLineEdit* db_codigo = nullptr;
    QLineEdit* db_descricao = nullptr;
    QLabel* lbCodigo = nullptr;
    QLabel* lbDescricao = nullptr;

protected:
    bool FormKeyDown(QWidget* receiver, QKeyEvent* key) override;
    // Runs on save of a new row, after its code is set and before the template saves it.
    virtual void completeNewRow() {}

    TDados& m_dados;
    Definition m_definition;

private:
    void takeNextCode();
};

namespace registers {
// The data module the screens work on; throws std::logic_error when the program has none.
TDados& dataModule();
} // namespace registers
