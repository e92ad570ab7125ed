/*
 * Implements the code lookup dialog and its entry points. AbrirPesquisa records the search in
 * PesquisaAtual and runs TF_Pesquisa modally on the data module's connection. The dialog builds
 * its query with PesquisaSQL, using the searched column's declared length read from the system
 * tables, and reopens its own client cache on every change of the search box. PesquisaModel shows
 * that cache in the grid, moving the cache's current row to read each cell, and asks for another
 * packet when the grid is scrolled to the end. Enter in the grid takes the current row's key as
 * codigo.
 */
#include "registers/pesquisa.h"

#include "data/dados.h"
#include "data/sqltext.h"
#include "shell/dialogs.h"

#include <QAbstractTableModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <stdexcept>

// Assigned at the start of each AbrirPesquisa call, even when the dialog then fails to open.
PesquisaParams PesquisaAtual;

namespace {

QString errorText(const std::exception& e) {
    // fb::Error carries the server's message; any other exception gives its what() text, read in
    // the local 8-bit encoding.
    if (const auto* fbError = dynamic_cast<const fb::Error*>(&e)) return fbError->message();
    return QString::fromLocal8Bit(e.what());
}

// The longest text Firebird casts to: a column of unknown length is never cut.
constexpr int kLongestText = 32765;

bool isIdentifier(const QString& name) {
    // An anchored pattern of one letter followed by letters, digits, underscores or dollar signs,
    // so an accepted name never holds quotes, dots or spaces.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

// Characters the search column holds; 0 when it has no such limit. A longer text cannot be contained in
// any row, and the server refuses it as a parameter of that column.
int searchColumnLength(fb::Connection& connection, const PesquisaParams& p) {
    if (!connection.isOpen()) connection.open();
    // The system tables keep unquoted names in upper case, hence toUpper on both parameters; no
    // row (an unknown table or column) gives 0, and so does a null length, through toInt.
    const QList<QVariantList> rows = connection.select(
        QStringLiteral(
            "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
            "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"),
        {p.tabela.toUpper(), p.campo.toUpper()});
    return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

} // namespace

// All three names are checked before any text is built; a length of 0 passes kLongestText to
// searchableText, so long values are never cut for comparison.
QString PesquisaSQL(const PesquisaParams& p, int columnLength) {
    for (const QString& name : {p.tabela, p.chave, p.campo})
        if (!isIdentifier(name))
            throw std::invalid_argument(
                QStringLiteral("Nome inválido para pesquisa: \"%1\"").arg(name).toStdString());
    // Whatever the case and accents typed or stored ("ELéTRICA" from the import, "ELÉTRICA" from a screen).
    return QStringLiteral("SELECT distinct ") + p.chave + QStringLiteral(",descricao FROM ") + p.tabela +
           QStringLiteral(" WHERE ") + data::searchableText(p.campo, columnLength > 0 ? columnLength : kLongestText) +
           QStringLiteral(" containing :descricao ORDER BY ") + p.chave;
}

// The result grid's view of the cache: rows as the cache has fetched them, the next packet when the grid
// scrolls to the end.
class PesquisaModel : public QAbstractTableModel {
public:
    explicit PesquisaModel(data::ClientDataSet& cds, QObject* parent)
        : QAbstractTableModel(parent), m_cds(cds) {}

    void reload() {
        beginResetModel();
        m_rows = m_cds.active() ? m_cds.recordCount() : 0;
        // Example: with a packet of 50, a first read of 50 rows offers more, while 30 rows means
        // the end was reached.
        m_more = m_cds.active() && m_cds.packetRecords() > 0 && m_rows >= m_cds.packetRecords();
        m_headers = m_cds.active() ? m_cds.fieldNames() : QStringList();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    // Always two columns, the key and the description, in the order of the SELECT list; the
    // headers are the cache's field names.
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows ||
            (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
            return {};
        if (role == Qt::TextAlignmentRole)
            return index.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        // Reading a cell moves the cache's current row, so painting leaves the cache on the last
        // row drawn; key() relies on the same move.
        m_cds.moveTo(index.row());
        const QVariant value = m_cds.value(m_headers.value(index.column()));
        // The key keeps its type and aligns right; the description is trimmed at both ends.
        return index.column() == 0 ? value : QVariant(value.toString().trimmed());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return m_headers.value(section);
    }

    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && m_more; }

    void fetchMore(const QModelIndex& parent) override {
        if (parent.isValid() || !m_more) return;
        try {
            // Stepping past the last fetched row makes the cache read its next packet.
            m_cds.moveTo(m_rows - 1);
            m_cds.next(); // reads the next packet
        } catch (const std::exception& e) {
            m_more = false;
            Dialogs::instance().error(errorText(e));
            return;
        }
        const int fetched = m_cds.recordCount();
        // Example: with a packet of 50 and 50 rows shown, 100 fetched gives 50 >= 50, so more is
        // offered; 80 fetched ends it.
        m_more = fetched - m_rows >= m_cds.packetRecords();
        if (fetched == m_rows) return;
        beginInsertRows({}, m_rows, fetched - 1);
        m_rows = fetched;
        endInsertRows();
    }

    // The key of `row`; 0 for no row or a null key.
    int key(int row) const {
        if (row < 0 || row >= m_rows) return 0;
        m_cds.moveTo(row);
        // toInt turns a null key into 0, the same value as no row, and pickCurrentRow treats both
        // as no pick.
        return m_cds.value(m_headers.value(0)).toInt();
    }

private:
    data::ClientDataSet& m_cds;
    int m_rows = 0;
    bool m_more = false;
    QStringList m_headers;
};

TF_Pesquisa::TF_Pesquisa(fb::Connection& connection, const PesquisaParams& params, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),
      m_params(params), m_cds(connection) {
    setObjectName(QStringLiteral("TF_Pesquisa"));
    buildLayout();
    m_model = new PesquisaModel(m_cds, this);
    m_grid->setModel(m_model);

    m_chave->clear();
    // This first query runs while m_columnLength is still 0, so it uses the longest text length;
    // later searches use the declared length.
    openFor(QString());
    m_columnLength = searchColumnLength(connection, m_params);
    // The box then never takes a text longer than the column, which the server would refuse as a
    // parameter.
    if (m_columnLength > 0) m_chave->setMaxLength(m_columnLength);

    connect(m_chave, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = text.toUpper(); // the box holds upper case, typed or pasted
        if (upper != text) {
            const int cursor = m_chave->cursorPosition();
            // setText emits textChanged again with text already in upper case, and that call runs
            // the search; the return keeps it from running twice.
            m_chave->setText(upper); // the change this causes runs the search
            // Restored because setText puts the cursor at the end.
            m_chave->setCursorPosition(cursor);
            return;
        }
        guarded([this] { Pesquisar(); });
    });
    // Enter in the box only moves focus; Enter in the grid then picks a row through eventFilter.
    connect(m_chave, &QLineEdit::returnPressed, this, &TF_Pesquisa::focusGrid);
    connect(m_executar, &QToolButton::clicked, this, [this] {
        guarded([this] { Pesquisar(); });
        // Focus moves to the grid even when the search failed.
        focusGrid();
    });
    connect(m_fechar, &QToolButton::clicked, this, &QDialog::reject);
}

TF_Pesquisa::~TF_Pesquisa() = default;

void TF_Pesquisa::buildLayout() {
    setFixedSize(718, 276);

    m_label = new QLabel(QStringLiteral("Chave"), this);
    m_label->setGeometry(8, 4, 100, 16);
    m_chave = new QLineEdit(this);
    m_chave->setObjectName(QStringLiteral("edtChave"));
    m_chave->setGeometry(8, 20, 608, 22);
    m_label->setBuddy(m_chave);

    m_executar = new QToolButton(this);
    m_executar->setObjectName(QStringLiteral("btnExecutar"));
    m_executar->setToolTip(ExecutarHint);
    m_executar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_executar->setAutoRaise(true);
    m_executar->setGeometry(626, 4, 40, 38);
    m_fechar = new QToolButton(this);
    m_fechar->setObjectName(QStringLiteral("btnFechar"));
    m_fechar->setToolTip(FecharHint);
    m_fechar->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_fechar->setAutoRaise(true);
    m_fechar->setGeometry(672, 4, 40, 38);
    for (QToolButton* b : {m_executar, m_fechar}) {
        b->setIconSize(QSize(24, 24));
        // With no focus, the buttons stay out of the tab order, which runs from the box to the
        // grid only.
        b->setFocusPolicy(Qt::NoFocus);
    }

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setGeometry(3, 45, 711, 211);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of moving between its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setDefaultSectionSize(80);
    // The dialog sees the grid's key presses first, so Enter picks a row before the view handles
    // it.
    m_grid->installEventFilter(this);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_status->setGeometry(0, 256, 718, 20);
    auto* statusLabel = new QLabel(StatusText, m_status);
    statusLabel->setObjectName(QStringLiteral("lbStatus"));
    m_status->addWidget(statusLabel, 1);

    setTabOrder(m_chave, m_grid);
}

void TF_Pesquisa::showEvent(QShowEvent* event) {
    setWindowTitle(Caption);
    if (!parentWidget()) // centred on the screen; over a parent Qt centres it on the parent
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Set after the base show, so the box gets focus each time the dialog appears.
    m_chave->setFocus();
}

void TF_Pesquisa::Pesquisar() {
    openFor(m_chave->text().trimmed());
}

void TF_Pesquisa::openFor(const QString& text) {
    m_cds.close();
    m_model->reload(); // the grid must not read a closed cache if the reopening fails
    if (text.isEmpty()) {
        // The Firebird access library refuses an empty text as a bound parameter ("empty pointer to data"),
        // so the empty search is sent as the literal the parameter would stand for.
        m_cds.setCommandText(
            PesquisaSQL(m_params, m_columnLength).replace(QStringLiteral(":descricao"), data::QuotedStr(text)));
    } else {
        m_cds.setCommandText(PesquisaSQL(m_params, m_columnLength));
        m_cds.setParam(QStringLiteral("descricao"), text);
    }
    m_cds.open();
    m_model->reload();
    // The first row becomes current, so Enter in the grid right after a search picks it.
    if (m_model->rowCount() > 0) m_grid->setCurrentIndex(m_model->index(0, 0));
}

template <typename F> void TF_Pesquisa::guarded(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        // Any std::exception is caught, including the std::invalid_argument from PesquisaSQL.
        Dialogs::instance().error(errorText(e));
    }
}

void TF_Pesquisa::focusGrid() {
    m_grid->setFocus();
}

void TF_Pesquisa::pickCurrentRow() {
    int code = 0;
    guarded([&] { code = m_model->key(m_grid->currentIndex().row()); });
    // A negative key counts as no pick.
    m_codigo = code > 0 ? code : 0;
    // A pick accepts and no pick rejects, so Enter on an empty grid closes the dialog with codigo
    // 0.
    if (m_codigo > 0)
        accept();
    else
        reject();
}

bool TF_Pesquisa::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickCurrentRow();
            // Consumed, so the view does not also act on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int AbrirPesquisa(const QString& tabela, const QString& chave, const QString& campo, QWidget* parent) {
    PesquisaAtual = PesquisaParams{tabela, chave, campo};
    try {
        // Thrown as fb::Error, so the catch below reports it with the same text path as a database
        // error.
        if (!Dados) throw fb::Error(QStringLiteral("O módulo de dados não foi criado."));
        TF_Pesquisa dialog(Dados->SQLConexao, PesquisaAtual, parent);
        dialog.exec();
        // codigo stays 0 after a reject or the close button.
        return dialog.codigo();
    } catch (const std::exception& e) {
        Dialogs::instance().error(errorText(e));
        return 0;
    }
}

bool AbrirPesquisa(QLineEdit* field, const QString& tabela, const QString& chave, const QString& campo) {
    // The dialog is parented to the field's window, so Qt places it over that window instead of
    // centring it on the screen.
    const int code = AbrirPesquisa(tabela, chave, campo, field ? field->window() : nullptr);
    // With a null field the search still runs; the code is then dropped and false is returned.
    if (code <= 0 || !field) return false;
    field->setText(QString::number(code));
    return true;
}
