#pragma once

#include "reports/engine/reporttypes.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace reports {

class TRelTexto;

// The print setup dialog: printer (the system's CUPS queues), printer model, preview before printing,
// page range, odd/even pages, copies, collate and reverse order. "&Ok" takes the choices over into the
// engine; "&Cancelar" closes without taking anything. The dialog closes only through these two buttons.
class TDFMsetup : public QDialog {
    Q_OBJECT
public:
    // `currentPage` is the page the preview shows ("Página &Atual"); `previewOpen` disables "&Visualizar".
    TDFMsetup(TRelTexto& engine, int currentPage, bool previewOpen, QWidget* parent = nullptr);

    // The system's printer setup behind "&Propriedades...": returns the printer chosen there (empty:
    // cancelled). Qt's printer dialog by default; tests replace it.
    std::function<QString(const QString& printerName)> printerProperties;

    // The models in the order of the "&Modelo: " list.
    static QList<Model> modelOrder();

    // Selects `name` in the printer list and the model its name maps to.
    void choosePrinter(const QString& name);

    QComboBox* cbImpressora = nullptr;
    QComboBox* cbModelo = nullptr;
    QCheckBox* ckVisualizar = nullptr;
    QRadioButton* rbTodas = nullptr;
    QRadioButton* rbAtual = nullptr;
    QRadioButton* rbPaginas = nullptr;
    QLineEdit* edPaginas = nullptr;
    QComboBox* cbImprimir = nullptr;
    QSpinBox* edCopias = nullptr;
    QCheckBox* ckInversa = nullptr;
    QCheckBox* ckAgrupar = nullptr;
    QPushButton* btPropriedades = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancelar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void fill();
    void mapChosenPrinter();
    void pageChoiceChanged();
    void properties();
    void accept() override;

    TRelTexto& m_engine;
    int m_currentPage;
    bool m_previewOpen;
    QStringList m_deviceUris; // by printer list row
    QWidget* m_orderPicture = nullptr;
};

// Opens the setup for the engine's open report; without one "Erro #05 - (SETUP) Relatório não foi
// aberto..." and false. True when "&Ok" took the choices over.
bool openSetup(TRelTexto& engine, int currentPage, bool previewOpen, QWidget* parent,
               const std::function<void(TDFMsetup&)>& prepare = {});

} // namespace reports
