#pragma once

#include "registers/simpleregister.h"

// The creditors register (CREDOR). Saves the server refuses are reported by the data module's messages
// ("Duplicação de registro !", "Exclusão não permitida, Item utilizado em outra tabela !").
class TF_Credor : public SimpleRegister {
    Q_OBJECT

public:
    explicit TF_Credor(QWidget* parent = nullptr);
    TF_Credor(TDados& dados, QWidget* parent);
};
