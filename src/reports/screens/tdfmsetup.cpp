/*
 * Lets the user set how the report engine prints. The dialog builds its widgets, fills them from
 * the engine's printer, model, preview flag and setup fields, and writes all of them back only
 * when "&Ok" runs accept, which then calls setupControlCodes. Choosing a printer maps its name
 * through the engine's Mapeamento to a model and selects that model in "&Modelo: ". An event
 * filter turns clicks on the page field into choosing "Pá&ginas:" and limits what can be typed
 * there. m_deviceUris follows the printer list row by row, so it must be filled in the same loop
 * as the list.
 */
#include "reports/screens/tdfmsetup.h"

#include "platform/printing/cupsprinters.h"
#include "reports/engine/mapping.h"
#include "reports/engine/reltexto.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace reports {

namespace {

// The small picture of the page order: three stacked sets of pages as they come out of the printer.
class PageOrderPicture : public QWidget {
public:
    // Repaints on every toggle of "Agrupar" and "Ordem inversa", so the picture follows the two
    // boxes; the fixed 110 by 44 size holds four 20 by 28 sheets.
    PageOrderPicture(QCheckBox* collate, QCheckBox* reverse, QWidget* parent)
        : QWidget(parent), m_collate(collate), m_reverse(reverse) {
        setFixedSize(110, 44);
        connect(collate, &QCheckBox::toggled, this, qOverload<>(&QWidget::update));
        connect(reverse, &QCheckBox::toggled, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Collated copies alternate pages (1,2,1,2) and uncollated ones repeat each page
        // (1,1,2,2); reverse order swaps the page numbers in either case.
        QList<int> pages = m_collate->isChecked() ? QList<int>{1, 2, 1, 2} : QList<int>{1, 1, 2, 2};
        if (m_reverse->isChecked())
            pages = m_collate->isChecked() ? QList<int>{2, 1, 2, 1} : QList<int>{2, 2, 1, 1};
        for (int i = 0; i < pages.size(); ++i) {
            // Each sheet moves 26 pixels right and every second one drops 4 pixels: sheet i = 3
            // sits at x 82, y 10, so its right edge at 102 stays inside the 110-pixel width.
            const QRect sheet(4 + i * 26, 6 + (i % 2) * 4, 20, 28);
            painter.fillRect(sheet, Qt::white);
            painter.setPen(Qt::black);
            painter.drawRect(sheet);
            painter.drawText(sheet, Qt::AlignCenter, QString::number(pages.at(i)));
        }
    }

private:
    QCheckBox* m_collate;
    QCheckBox* m_reverse;
};

// The printer glyph beside each queue of the list.
QIcon printerIcon() {
    // Uses the desktop theme's printer icon when there is one; otherwise it draws a 16 by 16
    // fallback with a grey body and two white sheets.
    const QIcon themed = QIcon::fromTheme(QStringLiteral("printer"));
    if (!themed.isNull()) return themed;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(220, 220, 220));
    painter.drawRect(1, 6, 14, 6);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 1, 8, 5);
    painter.drawRect(4, 10, 8, 5);
    return QIcon(pixmap);
}

// Gives the caption of each model in the "&Modelo: " list. The custom model shows the name stored
// in the engine's ImpressoraPersonalizada, and a value outside the listed cases gets an empty
// caption.
QString modelCaption(Model model, const CustomPrinterCodes& custom) {
    switch (model) {
    case Model::Epson:
        return QStringLiteral("Epson - Matriciais e compatíveis");
    case Model::Rima:
        return QStringLiteral("Rima / Emilia");
    case Model::HP:
        return QStringLiteral("HP Deskjet/Laser (PCL 3)");
    case Model::Grafico:
        return QStringLiteral("Gráfico - Compatível com Windows");
    case Model::Personalizado:
        return custom.NomeImpressora;
    case Model::Bobina:
        return QStringLiteral("Bobina / Cupom");
    }
    return {};
}

// Empty when the system has no default queue.
QString defaultQueueName() {
    const auto queue = printing::defaultPrinterQueue();
    return queue ? queue->name : QString();
}

} // namespace

// A model's row in "&Modelo: " is its index here, so fill, mapChosenPrinter and accept all convert
// between rows and models through this list. A model missing from the list gives index -1, which
// leaves no row selected.
QList<Model> TDFMsetup::modelOrder() {
    return {Model::Epson, Model::Rima, Model::HP, Model::Grafico, Model::Personalizado, Model::Bobina};
}

TDFMsetup::TDFMsetup(TRelTexto& engine, int currentPage, bool previewOpen, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_currentPage(currentPage), m_previewOpen(previewOpen) {
    setObjectName(QStringLiteral("DFMsetup"));
    setWindowTitle(engine.CaptionSetup);
    // fill writes into the widgets that build creates, so build must run first.
    build();
    fill();
    // Opens Qt's print dialog on the named printer, or on Qt's default printer when the name is
    // empty. It returns the printer chosen there, or an empty string when the dialog is cancelled.
    // Callers can replace it after construction, for example from openSetup's prepare hook.
    printerProperties = [this](const QString& name) {
        QPrinter printer;
        if (!name.isEmpty()) printer.setPrinterName(name);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) return QString();
        return printer.printerName();
    };
}

void TDFMsetup::build() {
    auto* column = new QVBoxLayout(this);

    auto* printerRow = new QGridLayout;
    auto* printerLabel = new QLabel(QStringLiteral("&Impressora:"), this);
    cbImpressora = new QComboBox(this);
    cbImpressora->setObjectName(QStringLiteral("cbImpressora"));
    cbImpressora->setMinimumWidth(300);
    printerLabel->setBuddy(cbImpressora);
    auto* modelLabel = new QLabel(QStringLiteral("&Modelo: "), this);
    cbModelo = new QComboBox(this);
    cbModelo->setObjectName(QStringLiteral("cbModelo"));
    modelLabel->setBuddy(cbModelo);
    ckVisualizar = new QCheckBox(QStringLiteral("&Visualizar"), this);
    ckVisualizar->setObjectName(QStringLiteral("ckVisualizar"));
    printerRow->addWidget(printerLabel, 0, 0);
    printerRow->addWidget(cbImpressora, 0, 1);
    printerRow->addWidget(modelLabel, 1, 0);
    printerRow->addWidget(cbModelo, 1, 1);
    printerRow->addWidget(ckVisualizar, 1, 2);
    column->addLayout(printerRow);

    auto* groups = new QHBoxLayout;
    auto* range = new QGroupBox(QStringLiteral("Intervalo de Páginas:"), this);
    range->setObjectName(QStringLiteral("gbIntervalo"));
    auto* rangeGrid = new QGridLayout(range);
    rbTodas = new QRadioButton(QStringLiteral("&Todas"), range);
    rbTodas->setObjectName(QStringLiteral("rbTodas"));
    rbAtual = new QRadioButton(QStringLiteral("Página &Atual"), range);
    rbAtual->setObjectName(QStringLiteral("rbAtual"));
    rbPaginas = new QRadioButton(QStringLiteral("Pá&ginas:"), range);
    rbPaginas->setObjectName(QStringLiteral("rbPaginas"));
    edPaginas = new QLineEdit(range);
    edPaginas->setObjectName(QStringLiteral("edPaginas"));
    rangeGrid->addWidget(rbTodas, 0, 0, 1, 2);
    rangeGrid->addWidget(rbAtual, 1, 0, 1, 2);
    rangeGrid->addWidget(rbPaginas, 2, 0);
    rangeGrid->addWidget(edPaginas, 2, 1);
    rangeGrid->addWidget(new QLabel(QStringLiteral("Digite as páginas e/ou intervalos separados "), range), 3,
                         0, 1, 2);
    rangeGrid->addWidget(new QLabel(QStringLiteral("por virgula.  Por exemplo: 1,3,5-12"), range), 4, 0, 1,
                         2);
    rangeGrid->addWidget(new QLabel(QStringLiteral("Imprimir:"), range), 5, 0);
    cbImprimir = new QComboBox(range);
    cbImprimir->setObjectName(QStringLiteral("cbImprimir"));
    cbImprimir->addItems({QStringLiteral("Todas as páginas do intervalo"), QStringLiteral("Páginas ímpares"),
                          QStringLiteral("Páginas pares")});
    rangeGrid->addWidget(cbImprimir, 5, 1);
    groups->addWidget(range);

    auto* copies = new QGroupBox(QStringLiteral("Cópias:"), this);
    copies->setObjectName(QStringLiteral("gbCopias"));
    auto* copiesGrid = new QGridLayout(copies);
    auto* copiesLabel = new QLabel(QStringLiteral("&Número de Cópias"), copies);
    edCopias = new QSpinBox(copies);
    edCopias->setObjectName(QStringLiteral("edCopias"));
    // Same 1 to 50 bound that fill applies with qBound, so a stored 0 shows as 1 and a stored 80
    // as 50.
    edCopias->setRange(1, 50);
    copiesLabel->setBuddy(edCopias);
    ckInversa = new QCheckBox(QStringLiteral("Ordem inversa"), copies);
    ckInversa->setObjectName(QStringLiteral("ckInversa"));
    ckAgrupar = new QCheckBox(QStringLiteral("Agrupar"), copies);
    ckAgrupar->setObjectName(QStringLiteral("ckAgrupar"));
    ckAgrupar->setChecked(true);
    m_orderPicture = new PageOrderPicture(ckAgrupar, ckInversa, copies);
    copiesGrid->addWidget(copiesLabel, 0, 0);
    copiesGrid->addWidget(edCopias, 0, 1);
    copiesGrid->addWidget(ckInversa, 1, 0, 1, 2);
    copiesGrid->addWidget(ckAgrupar, 2, 0);
    copiesGrid->addWidget(m_orderPicture, 2, 1);
    groups->addWidget(copies);
    column->addLayout(groups);

    auto* buttons = new QHBoxLayout;
    btPropriedades = new QPushButton(QStringLiteral("&Propriedades..."), this);
    btPropriedades->setObjectName(QStringLiteral("btPropriedades"));
    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    buttons->addWidget(btPropriedades);
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancelar);
    column->addLayout(buttons);

    // activated fires only on a user's choice and not on setCurrentIndex, so fill's initial
    // selection keeps the engine's stored model instead of remapping it.
    connect(cbImpressora, &QComboBox::activated, this, &TDFMsetup::mapChosenPrinter);
    // The filter watches the printer list for loss of focus, the page field for typing and clicks,
    // and the range group for clicks that land on the page field while it is disabled.
    cbImpressora->installEventFilter(this);
    edPaginas->installEventFilter(this);
    range->installEventFilter(this);
    connect(rbTodas, &QRadioButton::toggled, this, &TDFMsetup::pageChoiceChanged);
    connect(rbAtual, &QRadioButton::toggled, this, &TDFMsetup::pageChoiceChanged);
    connect(rbPaginas, &QRadioButton::toggled, this, &TDFMsetup::pageChoiceChanged);
    // Choosing "Pá&ginas:" with the mouse puts the cursor straight into the field.
    connect(rbPaginas, &QRadioButton::clicked, this, [this] { edPaginas->setFocus(); });
    connect(btPropriedades, &QPushButton::clicked, this, &TDFMsetup::properties);
    connect(btOk, &QPushButton::clicked, this, &TDFMsetup::accept);
    // Calls the base reject directly because this class's reject override does nothing; this
    // button is therefore the only way to cancel.
    connect(btCancelar, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

void TDFMsetup::fill() {
    const QIcon icon = printerIcon();
    const QString current = m_engine.printerName.isEmpty() ? defaultQueueName() : m_engine.printerName;
    for (const printing::PrinterQueue& queue : printing::printerQueues()) {
        cbImpressora->addItem(icon, queue.name);
        m_deviceUris << queue.deviceUri;
    }
    // findText gives -1 when the stored or default name is not among the queues. The list then has
    // no selection, and accept keeps the engine's printerName.
    cbImpressora->setCurrentIndex(cbImpressora->findText(current));
    for (const Model model : modelOrder())
        cbModelo->addItem(modelCaption(model, m_engine.ImpressoraPersonalizada));
    // The stored model is selected as it is and not remapped from the printer name.
    cbModelo->setCurrentIndex(int(modelOrder().indexOf(m_engine.Impressora)));
    ckVisualizar->setChecked(m_engine.OpcoesPreview.Preview);
    // With a preview already open, the preview flag is shown but cannot be changed.
    ckVisualizar->setEnabled(!m_previewOpen);
    edCopias->setValue(qBound(1, m_engine.setup.copies, 50));
    ckAgrupar->setChecked(m_engine.setup.collate);
    ckInversa->setChecked(m_engine.setup.reverse);
    cbImprimir->setCurrentIndex(int(m_engine.setup.oddEven));
    // An empty or blank selection means all pages. Any other stored selection, including a single
    // page saved from "Página &Atual", reopens as "Pá&ginas:" with that text.
    if (m_engine.setup.selection.trimmed().isEmpty()) {
        rbTodas->setChecked(true);
    } else {
        rbPaginas->setChecked(true);
        edPaginas->setText(m_engine.setup.selection);
    }
    // Sets the page field's enabled state from the final radio choice.
    pageChoiceChanged();
}

void TDFMsetup::choosePrinter(const QString& name) {
    const int row = cbImpressora->findText(name);
    // A name that is not in the list keeps the current row, but the model is still remapped from
    // whichever printer is selected.
    if (row >= 0) cbImpressora->setCurrentIndex(row);
    mapChosenPrinter();
}

void TDFMsetup::mapChosenPrinter() {
    // With no printer selected there is no name to map, so the model stays as it is.
    if (cbImpressora->currentIndex() < 0) return;
    const Model model = mapPrinter(cbImpressora->currentText(), m_engine.Mapeamento);
    // A model that mapPrinter returns but modelOrder lacks clears the model selection.
    cbModelo->setCurrentIndex(int(modelOrder().indexOf(model)));
}

void TDFMsetup::pageChoiceChanged() {
    edPaginas->setEnabled(rbPaginas->isChecked());
}

void TDFMsetup::properties() {
    if (!printerProperties) return;
    const QString chosen = printerProperties(cbImpressora->currentText());
    // An empty result means the dialog was cancelled and changes nothing. Otherwise the printer
    // chosen there is selected here and its model is remapped.
    if (!chosen.isEmpty()) choosePrinter(chosen);
}

bool TDFMsetup::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the printer list remaps the model from whatever printer it now shows.
    if (watched == cbImpressora && event->type() == QEvent::FocusOut) mapChosenPrinter();
    // A click on the page field, also while it is disabled (the click then reaches its group), chooses it.
    if (event->type() == QEvent::MouseButtonPress) {
        // A press counts as on the field when it reaches the field itself, or when it reaches the
        // field's parent group at a point inside the field's geometry. Both the point and the
        // geometry are in the group's coordinates.
        const bool onField =
            watched == edPaginas ||
            (watched != edPaginas && edPaginas->parentWidget() == watched &&
             edPaginas->geometry().contains(static_cast<QMouseEvent*>(event)->position().toPoint()));
        if (onField && !rbPaginas->isChecked()) {
            rbPaginas->setChecked(true);
            edPaginas->setFocus();
        }
    }
    if (watched == edPaginas && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Paste and Backspace pass unchecked, so pasted text is not filtered character by
        // character.
        if (key->matches(QKeySequence::Paste) || key->key() == Qt::Key_Backspace) return false;
        const QString text = key->text();
        // '.' and ';' are entered as ',' and the original key is swallowed: typing 1;3.5 leaves
        // 1,3,5 in the field.
        if (text == QLatin1String(".") || text == QLatin1String(";")) {
            edPaginas->insert(QStringLiteral(","));
            return true;
        }
        if (text.size() == 1 &&
            (text.at(0).isDigit() || text == QLatin1String(",") || text == QLatin1String("-")))
            return false;
        // Movement keys carry no text; everything else typed is refused.
        return !text.isEmpty() && text.at(0).isPrint();
    }
    return QDialog::eventFilter(watched, event);
}

void TDFMsetup::accept() {
    // Stores the range as text: empty for all pages, the page passed in for "Página &Atual" (page
    // 4 gives "4"), or the field's text as typed.
    if (rbTodas->isChecked())
        m_engine.setup.selection.clear();
    else if (rbAtual->isChecked())
        m_engine.setup.selection = QString::number(m_currentPage);
    else
        m_engine.setup.selection = edPaginas->text();
    const int row = cbImpressora->currentIndex();
    // With no printer selected, the engine keeps its previous printer and port. Otherwise the port
    // is the device URI of the same row, or empty when the row is beyond the URI list.
    if (row >= 0) {
        m_engine.printerName = cbImpressora->currentText();
        m_engine.PortaComunicacao = m_deviceUris.value(row);
    }
    // A model row of -1 keeps the engine's current model.
    m_engine.Impressora = modelOrder().value(cbModelo->currentIndex(), m_engine.Impressora);
    // Rows 0, 1 and 2 of "Imprimir:" convert directly to OddEven values; -1 is clamped to 0.
    m_engine.setup.oddEven = OddEven(qMax(0, cbImprimir->currentIndex()));
    m_engine.setup.collate = ckAgrupar->isChecked();
    m_engine.setup.reverse = ckInversa->isChecked();
    m_engine.OpcoesPreview.Preview = ckVisualizar->isChecked();
    m_engine.setup.copies = edCopias->value();
    // Runs only after every choice has been written into the engine, and before the dialog closes.
    m_engine.setupControlCodes();
    QDialog::accept();
}

void TDFMsetup::reject() {
    // Esc does not close it: only "&Ok" and "&Cancelar" do.
}

void TDFMsetup::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the title bar's close button from closing the dialog.
    event->ignore();
}

bool openSetup(TRelTexto& engine, int currentPage, bool previewOpen, QWidget* parent,
               const std::function<void(TDFMsetup&)>& prepare) {
    // A report that is not open gets the engine's error message and false, and no dialog is built.
    if (!engine.isOpen()) {
        engine.erro(QStringLiteral("Erro #05 - (SETUP) Relatório não foi aberto..."));
        return false;
    }
    TDFMsetup setup(engine, currentPage, previewOpen, parent);
    // prepare runs on the filled dialog before it is shown, so it can replace printerProperties or
    // preselect a printer with choosePrinter.
    if (prepare) prepare(setup);
    // exec blocks until "&Ok" or "&Cancelar" is pressed; the dialog is a local object and is
    // destroyed on return.
    return setup.exec() == QDialog::Accepted;
}

} // namespace reports
