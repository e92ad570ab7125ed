#pragma once

#include "registers/simpleregister.h"

// The sub-folders register (SUBPASTA). A sub-folder that a process is filed under is not deleted
// ("Exclusão não Permitida!"). Enter in the description moves on to the next control.
class TF_SubPasta : public SimpleRegister {
    Q_OBJECT

public:
    explicit TF_SubPasta(QWidget* parent = nullptr);
    TF_SubPasta(TDados& dados, QWidget* parent);
};
