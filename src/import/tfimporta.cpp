#include "import/tfimporta.h"

#include "data/dados.h"
#include "import/filesets.h"
#include "import/pastagridmodel.h"
#include "platform/winpath.h"
#include "shell/dialogs.h"
#include "shell/maskinput.h"
#include "shell/msgprocess.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

#include <stdexcept>

// What the run asks of the screen: its dialogs (masked prompts), the processing dialog, the position
// labels and the highlighted entry of the import list.
class TFimporta::Host : public importer::RunHost {
public:
    explicit Host(TFimporta& screen) : s(screen) {}

    void message(const QString& text) override { Dialogs::instance().message(text); }
    void failure(const QString& text) override { Dialogs::instance().error(text); }

    std::optional<QString> askSecret(importer::Secret, const QString& caption,
                                     const QString& prompt) override {
        postMaskInput(&s);
        QString answer;
        const bool ok = Dialogs::instance().input(caption, prompt, answer);
        // A mask request that its prompt did not take must not mask whatever window comes next.
        QCoreApplication::removePostedEvents(&s, MaskInputEvent);
        if (!ok) return std::nullopt;
        return answer;
    }

    void status(const QString& text) override {
        if (dialog) dialog->setMessage(text);
    }
    void fileStarted(int index, const QString&) override { s.m1->setCurrentRow(index); }
    void position(const importer::Position& p) override {
        s.lblinha->setText(p.firstLabel());
        s.lberro->setText(p.secondLabel());
        s.ug->setText(p.unit);
    }
    void pump() override { QCoreApplication::processEvents(); }

    void processingOpened(const QString& text) override { dialog = TfrmMsgProcess::open(text); }
    void processingTotal(int total) override {
        if (!dialog) return;
        dialog->setTotal(total);
        dialog->ProgressBar1->setVisible(true);
    }
    void processingStep() override {
        if (dialog) dialog->Step();
    }
    void processingClosed() override {
        if (dialog) dialog->closeDialog();
        dialog = nullptr;
        if (!s.isVisible()) return;
        s.raise();
        s.activateWindow();
    }

    QPointer<TfrmMsgProcess> dialog;

private:
    TFimporta& s;
};

namespace {

TDados& dataModule() {
    if (!Dados) throw std::logic_error("import screen opened without the data module");
    return *Dados;
}

} // namespace

TFimporta::TFimporta(importer::Variant variant, QWidget* parent)
    : QDialog(parent), m_variant(variant), m_dados(dataModule()) {
    setObjectName(variant == importer::Variant::Sagres ? QStringLiteral("TFimporta_sagres")
                                                       : QStringLiteral("TFimporta_sim"));
    buildUi();
    m_host = std::make_unique<Host>(*this);
    m_run = std::make_unique<importer::ImportRun>(m_dados, *m_host, variant);
    connect(mesano, &QLineEdit::textChanged, this, [this] { guarded([this] { mesanoChange(); }); });
    connect(imprime2, &QPushButton::clicked, this, [this] { imprime2Click(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    for (auto signal : {&QTreeView::clicked, &QTreeView::doubleClicked, &QTreeView::activated})
        connect(caminho1, signal, this, [this](const QModelIndex& index) { caminho1Click(index); });
    FormCreate();
}

TFimporta::~TFimporta() {
    if (m_filterInstalled) qApp->removeEventFilter(this);
}

void TFimporta::FormCreate() {
    m_dados.reconnect();
    m_folders->setRootPath(platform::driveCRoot());
    caminho1->setRootIndex(m_folders->index(platform::driveCRoot()));
    arquivo->setEnabled(false);
    // Fires the month change, which builds the mask and R and lists the default folder.
    mesano->setText(QStringLiteral("01/") + m_dados.session.exercicio.trimmed());
    arquivo->setEnabled(true);
    m_grid->reopen();
}

QString TFimporta::monthText() const {
    // The text without its blanks would drop every "0" typed: the displayed text is the field's value.
    return mesano->displayText();
}

QStringList TFimporta::importEntries() const {
    QStringList names;
    for (int i = 0; i < m1->count(); ++i)
        names << m1->item(i)->text();
    return names;
}

int TFimporta::selectedEntry() const {
    return m1->selectedItems().isEmpty() ? -1 : m1->currentRow();
}

void TFimporta::mesanoChange() {
    const QString month = monthText();
    arquivo->setEnabled(false);
    m_mask = importer::ImportRun::fileMask(m_variant, month);
    m_R = month.left(2) + QLatin1Char('/') + month.mid(3, 4);
    arquivo->setEnabled(true);
    setFolder(importer::ImportRun::defaultFolder(m_variant));
}

void TFimporta::mesanoKeyEnter() {
    const QString month = monthText();
    m_R = month.left(2) + QLatin1Char('/') + month.mid(3, 4);
    if (selectedEntry() >= 0) m1->setCurrentRow(0);
    mesano->setFocus();
}

void TFimporta::setFolder(const QString& windowsFolder) {
    m_folder = windowsFolder;
    // A folder that does not exist selects nothing in the tree and lists no file.
    const QModelIndex index = platform::dirExists(windowsFolder)
                                  ? m_folders->index(platform::nativePath(windowsFolder))
                                  : QModelIndex();
    if (index.isValid()) {
        caminho1->setCurrentIndex(index);
        caminho1->scrollTo(index);
    } else {
        caminho1->clearSelection();
    }
    refreshFileList();
}

void TFimporta::caminho1Click(const QModelIndex& index) {
    guarded([&] {
        if (index.isValid()) {
            m_folder = importer::windowsFolder(m_folders->filePath(index));
            refreshFileList();
        }
        mesano->setFocus();
    });
}

void TFimporta::refreshFileList() {
    arquivo->clear();
    m1->clear();
    if (m_mask.isEmpty() || !platform::dirExists(m_folder)) return;
    arquivo->addItems(platform::entryList(m_folder, m_mask));
    m1->addItems(importer::importList(m_folder, m_mask));
    if (m1->count() > 0) m1->setCurrentRow(0);
}

void TFimporta::reopenGrid() {
    guarded([this] { m_grid->reopen(); });
}

void TFimporta::imprime2Click() {
    importer::Outcome outcome = importer::Outcome::Failed;
    imprime2->setEnabled(false);
    // The grid's query is closed while the run deletes and inserts, and read again afterwards.
    guarded([this] { m_grid->close(); });
    guarded([&] {
        outcome = m_run->importMonth(monthText(), m_folder, importEntries(), selectedEntry() >= 0).outcome;
    });
    if (m_host->dialog) m_host->processingClosed();
    // The position labels tell where a run is, or where it stopped; a finished run leaves nothing to point
    // at.
    if (outcome == importer::Outcome::Completed) {
        lblinha->clear();
        lberro->clear();
    }
    reopenGrid();
    // After a failed authentication the button stays disabled until the screen is opened again.
    imprime2->setEnabled(outcome != importer::Outcome::Denied);
}

void TFimporta::ReloadCommitments() {
    const bool wasEnabled = imprime2->isEnabled();
    importer::Outcome outcome = importer::Outcome::Failed;
    imprime2->setEnabled(false);
    guarded([this] { m_grid->close(); });
    guarded([&] { outcome = m_run->reloadCommitments(monthText(), m_folder, importEntries()).outcome; });
    if (m_host->dialog) m_host->processingClosed();
    reopenGrid();
    imprime2->setEnabled(outcome == importer::Outcome::NotStarted ? wasEnabled : true);
}

void TFimporta::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(e.message());
    } catch (const std::exception& e) {
        Dialogs::instance().error(QString::fromLocal8Bit(e.what()));
    }
}

bool TFimporta::event(QEvent* e) {
    return handleMaskInput(e) || QDialog::event(e);
}

bool TFimporta::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && watched == mesano) {
        // Entering the month field puts the caret at its start (after Qt places it).
        QMetaObject::invokeMethod(
            mesano, [this] { mesano->setCursorPosition(0); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    // Keys reach the screen before the focused control.
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_F3:
        ReloadCommitments();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched != mesano) return false;
        guarded([this] { mesanoKeyEnter(); });
        return true;
    default:
        return false;
    }
}

void TFimporta::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    if (m_shown) return;
    m_shown = true;
    if (m_variant == importer::Variant::Sagres) m_unitPrefix = importer::unitPrefixFor(m_dados.session.lbdir);
    mesano->setFocus();
}

void TFimporta::hideEvent(QHideEvent* event) {
    if (m_filterInstalled) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    QDialog::hideEvent(event);
}

void TFimporta::done(int result) {
    // Every query of the screen closes with it, and so does the document connection; the main window
    // opens it again before the next screen.
    m_grid->close();
    m_dados.SQLConexao.close();
    QDialog::done(result);
}

QDialog* createImportScreen(QWidget* parent) {
    if (importer::variantFor(dataModule().session.lbdir) == importer::Variant::Sagres)
        return new TFimporta_sagres(parent);
    return new TFimporta_sim(parent);
}
