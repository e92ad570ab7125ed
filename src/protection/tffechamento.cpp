/*
 * Binds the month protection rules to a dialog whose grid shows the data module's EXERCICIO cache
 * through a DataSetModel, with a painted check box in the two flag columns. A cell click moves the
 * cache to the clicked row, and FecharClick or OcultarClick then runs the protection operation on
 * that current row. Each step runs through guarded, which shows database and standard errors in
 * the error box and then reloads the model, so the grid mirrors the cache. The constructor opens
 * the cache with the session year's query, and done closes it again.
 */
#include "protection/tffechamento.h"

#include "data/dados.h"
#include "registers/datasetmodel.h"
#include "shell/dialogs.h"
#include "shell/maskinput.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

TDados& dataModule() {
    // The default constructor depends on the global data module, and failing here keeps the
    // reference member from binding to a null pointer.
    if (!Dados) throw std::logic_error("month protection opened without the data module");
    return *Dados;
}

// The "Fechar" and "Ocultar" cells: cleared, an empty box 10 pixels from the left and 1 from the top, and
// for "S" a green check mark over it.
class CheckBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->fillRect(option.rect, option.palette.base());
        // A 13 by 13 box; it is shrunk by one pixel when drawn, so the outline drawn with the
        // 1-pixel pen stays within those 13 pixels.
        const QRect box(option.rect.left() + 10, option.rect.top() + 1, 13, 13);
        painter->setPen(QPen(Qt::darkGray, 1));
        painter->setBrush(Qt::white);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        // CHAR values come padded, hence the trim; only "S" draws the mark, so "N", empty and null
        // values all show an empty box.
        if (index.data().toString().trimmed() == QLatin1String("S")) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(QColor(0, 160, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF mark[] = {QPointF(box.left() + 2.5, box.top() + 6.5),
                                    QPointF(box.left() + 5.5, box.top() + 10),
                                    QPointF(box.left() + 11, box.top() + 2.5)};
            painter->drawPolyline(mark, 3);
        }
        painter->restore();
    }
};

} // namespace

TFfechamento::TFfechamento(QWidget* parent) : TFfechamento(dataModule(), parent) {}

TFfechamento::TFfechamento(TDados& dados, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_dados(dados) {
    setObjectName(QStringLiteral("Ffechamento"));
    setWindowTitle(Caption);
    resize(221, 304);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    DBGrid1->setFont(font);
    QPalette navy = DBGrid1->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    DBGrid1->setPalette(navy);
    // No editor ever opens, so the flags change only through CellClick.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setFixedWidth(12);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);

    m_model = new DataSetModel(m_dados.CDSexercicio, this);
    m_model->setFields({QStringLiteral("MESANO"), QStringLiteral("SITUACAO"), QStringLiteral("PROTECAO")});
    m_model->setTitles({QStringLiteral("Mês Ano"), QStringLiteral("Fechar"), QStringLiteral("Ocultar")});
    DBGrid1->setModel(m_model);
    auto* boxes = new CheckBoxDelegate(this);
    DBGrid1->setItemDelegateForColumn(ColFechar, boxes);
    DBGrid1->setItemDelegateForColumn(ColOcultar, boxes);
    DBGrid1->setColumnWidth(ColMesAno, 68);
    DBGrid1->setColumnWidth(ColFechar, 45);
    DBGrid1->setColumnWidth(ColOcultar, 50);

    // The whole cell reacts to the click, not only the drawn box.
    connect(DBGrid1, &QTableView::clicked, this,
            [this](const QModelIndex& index) { CellClick(index.row(), index.column()); });

    // Creation: the year's periods, on a connection opened afresh.
    if (!m_dados.SQLConexao.isOpen()) m_dados.SQLConexao.open();
    data::ClientDataSet& cds = m_dados.CDSexercicio;
    // Closing first drops whatever rows the shared cache held before the new query is set and
    // opened.
    cds.close();
    cds.setCommandText(protection::ListQuery(m_dados.session.exercicio));
    cds.open();
    // Makes the grid's current index follow the cache's current row from the start.
    refresh();
}

TFfechamento::~TFfechamento() = default;

QString TFfechamento::protectedFolder() const {
    return protection::ProtectedFolder(m_dados.session.exercicio);
}

bool TFfechamento::event(QEvent* e) {
    // handleMaskInput sees every event first; when it returns true, the dialog's own handling is
    // skipped.
    return handleMaskInput(e) || QDialog::event(e);
}

void TFfechamento::done(int result) {
    // Accept, reject and the close button all end here, so the shared cache never stays open on
    // this screen's query after the dialog ends.
    m_dados.CDSexercicio.close();
    QDialog::done(result);
}

template <typename F> void TFfechamento::guarded(F&& step) {
    try {
        step();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(e.message());
    } catch (const std::exception& e) {
        Dialogs::instance().error(QString::fromUtf8(e.what()));
    }
    // Runs after success and after a caught error alike, so after a refused or failed write the
    // grid shows the cache as it now stands; other exception types pass through without it.
    refresh();
}

void TFfechamento::refresh() {
    m_model->reload();
    const data::ClientDataSet& cds = m_dados.CDSexercicio;
    // Keeps the column the user was on; with no current index, column() is -1, and qMax turns that
    // into column 0.
    if (cds.active() && cds.recNo() >= 0)
        DBGrid1->setCurrentIndex(m_model->index(cds.recNo(), qMax(0, DBGrid1->currentIndex().column())));
}

void TFfechamento::CellClick(int row, int column) {
    data::ClientDataSet& cds = m_dados.CDSexercicio;
    // Clicks on a closed cache or on rows outside the fetched records are ignored.
    if (!cds.active() || row < 0 || row >= cds.recordCount()) return;
    // The move is guarded on its own, so if it fails the error is shown and the flag handler below
    // still runs, on whichever row is then current.
    guarded([&] { cds.moveTo(row); });
    // A click on the MESANO column only moves the current row.
    if (column == ColFechar) FecharClick();
    if (column == ColOcultar) OcultarClick();
}

void TFfechamento::FecharClick() {
    guarded([this] {
        data::ClientDataSet& cds = m_dados.CDSexercicio;
        if (cds.isEmpty()) return;
        protection::Result result;
        if (protection::IsClosed(cds.value(QStringLiteral("SITUACAO")))) {
            postMaskInput(this);
            QString answer;
            Dialogs::instance().input(protection::PasswordCaption, protection::PasswordPrompt, answer);
            // An empty answer fails the password check like any other wrong one.
            result = protection::ReopenPeriod(cds, answer); // a wrong password changes nothing, silently
        } else {
            result = protection::ClosePeriod(cds);
        }
        // Unchanged and WrongPassword show nothing; only a server refusal is reported, and by then
        // apply has already cancelled the cached change.
        if (result.status == protection::Result::Refused) Dialogs::instance().error(result.message);
    });
}

void TFfechamento::OcultarClick() {
    guarded([this] {
        data::ClientDataSet& cds = m_dados.CDSexercicio;
        if (cds.isEmpty()) return;
        // When the flag write is refused, ToggleHidden returns before the folder step, so the
        // folder is left untouched.
        const protection::HideResult result = protection::ToggleHidden(cds, protectedFolder());
        if (result.flag.status == protection::Result::Refused) Dialogs::instance().error(result.flag.message);
        // A missing folder changes only the flag, without a word; a folder that is there and cannot be
        // changed is said, since the flag now claims otherwise.
        if (result.folder.status == platform::FolderAttributeResult::Failed)
            Dialogs::instance().error(QStringLiteral("Não foi possível alterar os atributos da pasta:\n") +
                                      result.folder.error);
    });
}
