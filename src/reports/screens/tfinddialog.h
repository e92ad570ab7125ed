#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace reports {

// The preview's find dialog: the text, match case, direction (down by default); whole words cannot be
// chosen. Each "Localizar &próxima" asks the preview for the next hit.
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QLineEdit* edTexto = nullptr;
    QCheckBox* ckMaiusculas = nullptr;
    QCheckBox* ckPalavra = nullptr;
    QRadioButton* rbAcima = nullptr;
    QRadioButton* rbAbaixo = nullptr;
    QPushButton* btProxima = nullptr;
    QPushButton* btCancelar = nullptr;

signals:
    void findRequested(const QString& text, bool forward, bool matchCase);
};

} // namespace reports
