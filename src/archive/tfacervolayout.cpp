/*
 * Creates every widget of the archive dialog, assigns the public widget pointers and lays them out
 * as a header band over four columns: the filters with the history memo, the result grid, the page
 * and recipient lists, and the preview with its buttons. Every widget gets an object name through
 * named. Input rules are set here too: upper case while typing, a validator on the value, a mask
 * on the cheque and a length cap on the account. The grid is bound to the model, which must exist
 * beforehand, and the tab order runs through the filters into the grid.
 */
#include "archive/acervomodel.h"
#include "archive/tfacervo.h"
#include "pageview/pagepreview.h"
#include "shell/helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace {

template <typename W> W* named(W* widget, const char* name) {
    // Returns the same pointer, so a widget can be created, named and assigned in one expression.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* upperEdit(const char* name, QWidget* parent) {
    auto* edit = named(new QLineEdit(parent), name);
    // Applies the shell helper that turns typed letters into upper case for this edit.
    UpperCaseWhileTyping(edit);
    return edit;
}

// A file list box: names as stored, one selection, not reached with Tab.
QListWidget* fileList(const char* name, QWidget* parent) {
    auto* list = named(new QListWidget(parent), name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // ClickFocus keeps the lists out of the Tab chain. They gain focus, and with it listEntered's
    // bold marking, only through a click.
    list->setFocusPolicy(Qt::ClickFocus);
    return list;
}

} // namespace

void TF_Acervo::buildUi() {
    setWindowTitle(Title);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // Header band
    auto* header = new QHBoxLayout;
    auto* picture = named(new QLabel(this), "Image1");
    picture->setPixmap(
        QPixmap(QStringLiteral(":/shell/images/consultar.png")).scaledToHeight(32, Qt::SmoothTransformation));
    header->addWidget(picture);
    header->addWidget(named(new QLabel(QStringLiteral("Módulo "), this), "lbModulo"));
    lbTitulo = named(new QLabel(this), "lbTitulo");
    QFont bold = lbTitulo->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    lbTitulo->setFont(bold);
    // The stretch factor of 1 lets the title take the rest of the header width.
    header->addWidget(lbTitulo, 1);
    root->addLayout(header);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Filters
    auto* filterColumn = new QVBoxLayout;
    SpeedButton2 = named(new QPushButton(ClearCaption, this), "SpeedButton2");
    filterColumn->addWidget(SpeedButton2);
    auto* form = new QFormLayout;
    SubPasta = named(new QComboBox(this), "SubPasta");
    idGestora = named(new QComboBox(this), "idGestora");
    db_idCre = upperEdit("db_idCre", this);
    mes = named(new QComboBox(this), "mes");
    // The blank first entry stands for no month. The rest run from 01 to 12 with a leading zero;
    // for example, m = 3 gives "03".
    mes->addItem(QStringLiteral("   "));
    for (int m = 1; m <= 12; ++m)
        mes->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    db_empenho = upperEdit("db_empenho", this);
    db_processo = upperEdit("db_processo", this);
    // Starts at NoValue, the same text SpeedButton2Click restores.
    db_valor = named(new QLineEdit(archive::NoValue, this), "db_valor");
    db_valor->setAlignment(Qt::AlignRight);
    db_valor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,11}(,\\d{0,4})?")), db_valor));
    dotacao = upperEdit("dotacao", this);
    elemento = upperEdit("elemento", this);
    conta = upperEdit("conta", this);
    // Matches the 10-character limit that filterKeyPress enforces on the trimmed text.
    conta->setMaxLength(10);
    cheque = named(new QLineEdit(this), "cheque");
    // Six digits, shown as 000.000. The part after the semicolon makes a space the mask's blank
    // character.
    cheque->setInputMask(QStringLiteral("000.000; "));
    parte = upperEdit("parte", this);
    form->addRow(QStringLiteral("Tipo de SubPasta"), SubPasta);
    form->addRow(QStringLiteral("Unidade Gestora"), idGestora);
    form->addRow(QStringLiteral("Credor"), db_idCre);
    form->addRow(QStringLiteral("só Mês"), mes);
    form->addRow(QStringLiteral("Só Empenho"), db_empenho);
    form->addRow(QStringLiteral("Só Processo/Nº de\nLicitação/Talão"), db_processo);
    form->addRow(QStringLiteral("Só Valor"), db_valor);
    form->addRow(QStringLiteral("Só Dotação"), dotacao);
    form->addRow(QStringLiteral("Só Elemento"), elemento);
    form->addRow(QStringLiteral("Só Conta Bancária"), conta);
    form->addRow(QStringLiteral("ou Só Cheque"), cheque);
    form->addRow(QStringLiteral("ou Só Parte Histórico"), parte);
    filterColumn->addLayout(form);
    historico = named(new QPlainTextEdit(this), "DBMemo1");
    // The memo only shows the current row's history: it cannot be edited or focused, and it uses
    // the tooltip background colour.
    historico->setReadOnly(true);
    historico->setFocusPolicy(Qt::NoFocus);
    QPalette memo = historico->palette();
    memo.setColor(QPalette::Base, memo.color(QPalette::ToolTipBase));
    historico->setPalette(memo);
    filterColumn->addWidget(historico, 1);
    auto* filterPanel = new QWidget(this);
    filterPanel->setLayout(filterColumn);
    // The filter panel, the grid and the middle panel all have fixed widths, which fit within the
    // fixed window size set in the constructor.
    filterPanel->setFixedWidth(330);
    body->addWidget(filterPanel);

    // Result grid
    b2 = named(new QTableView(this), "b2");
    // m_model is created in the constructor before buildUi runs, so the view has its model from
    // the start.
    b2->setModel(m_model);
    b2->setSelectionBehavior(QAbstractItemView::SelectRows);
    b2->setSelectionMode(QAbstractItemView::SingleSelection);
    b2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    b2->verticalHeader()->setDefaultSectionSize(18);
    b2->verticalHeader()->setFixedWidth(12);
    QFont titles = b2->horizontalHeader()->font();
    titles.setBold(true);
    b2->horizontalHeader()->setFont(titles);
    b2->horizontalHeader()->setSectionsClickable(true);
    b2->horizontalHeader()->setStretchLastSection(true);
    b2->setColumnWidth(AcervoModel::UG, 22 + 8);
    b2->setColumnWidth(AcervoModel::Titulo, 55 + 20);
    b2->setColumnWidth(AcervoModel::Tp, 28);
    b2->setColumnWidth(AcervoModel::Valor, 76);
    b2->setColumnWidth(AcervoModel::Credor, 118);
    b2->setFixedWidth(330);
    body->addWidget(b2);

    // Pages and recipient
    auto* middle = new QVBoxLayout;
    auto* pages = named(new QGroupBox(this), "GroupBox1");
    auto* pagesLayout = new QVBoxLayout(pages);
    auto* sendBar = new QHBoxLayout;
    Enviar = named(new QPushButton(QStringLiteral("Enviar ->"), pages), "Enviar");
    EnvTodos = named(new QPushButton(QStringLiteral("Env.Todos->"), pages), "EnvTodos");
    sendBar->addWidget(Enviar);
    sendBar->addWidget(EnvTodos);
    pagesLayout->addLayout(sendBar);
    arquivo = fileList("arquivo", pages);
    pagesLayout->addWidget(arquivo, 1);
    empdf = named(new QCheckBox(QStringLiteral("Enviar como PDF"), pages), "empdf");
    // PDF mode is the default. FormShow overrides it from the recipient folder's contents when the
    // folder is not empty.
    empdf->setChecked(true);
    pagesLayout->addWidget(empdf);
    Box1 = named(new QCheckBox(QStringLiteral("marcar para impressão"), pages), "Box1");
    // Box1 and Box2 stay hidden. They only record which list "Imprimir" prints, and clicks on the
    // lists set them.
    Box1->setVisible(false);
    middle->addWidget(pages, 1);

    recipiente = named(new QGroupBox(QStringLiteral("Recipiente p/Gravação"), this), "GroupBox2");
    // The tooltip shows RecipientFolder without its last character.
    recipiente->setToolTip(QString(archive::RecipientFolder).chopped(1));
    auto* recipientLayout = new QVBoxLayout(recipiente);
    auto* deleteBar = new QHBoxLayout;
    Button2 = named(new QPushButton(QStringLiteral("Excluir"), recipiente), "Button2");
    exctodos = named(new QPushButton(QStringLiteral("Exc.Todos"), recipiente), "exctodos");
    deleteBar->addWidget(Button2);
    deleteBar->addWidget(exctodos);
    recipientLayout->addLayout(deleteBar);
    arquivo2 = fileList("arquivo2", recipiente);
    recipientLayout->addWidget(arquivo2, 1);
    DirectoryEdit1 = named(new QLineEdit(archive::RecipientFolder, recipiente), "DirectoryEdit1");
    // The edit is read-only. eventFilter opens the folder browser when a mouse button is released
    // on it.
    DirectoryEdit1->setReadOnly(true);
    recipientLayout->addWidget(DirectoryEdit1);
    Unificar = named(new QCheckBox(QStringLiteral("Unificar estes PDFs"), recipiente), "Unificar");
    recipientLayout->addWidget(Unificar);
    Box2 = named(new QCheckBox(QStringLiteral("marcar para impressão"), recipiente), "Box2");
    Box2->setVisible(false);
    middle->addWidget(recipiente, 1);
    auto* middlePanel = new QWidget(this);
    middlePanel->setLayout(middle);
    middlePanel->setFixedWidth(200);
    body->addWidget(middlePanel);

    // Preview
    auto* previewColumn = new QVBoxLayout;
    // The caption stays: the page shown is the one selected in the page list.
    PanelImagem = named(new QGroupBox(PagePreviewPanel::DesignedTitle, this), "PanelImagem");
    auto* scroll = named(new QScrollArea(PanelImagem), "ScrollBox1");
    documento = named(new PagePreview(scroll), "documento");
    // The page widget has a fixed size, and the scroll area centres it.
    documento->setFixedSize(423, 528);
    scroll->setWidget(documento);
    scroll->setAlignment(Qt::AlignCenter);
    auto* previewLayout = new QVBoxLayout(PanelImagem);
    previewLayout->addWidget(scroll);
    previewColumn->addWidget(PanelImagem, 1);
    auto* previewBar = new QHBoxLayout;
    btnScanear = named(new QPushButton(QStringLiteral("Imprimir"), this), "btnScanear");
    exctodos2 = named(new QPushButton(QStringLiteral("Exc.Todos2"), this), "exctodos2");
    // exctodos2 is hidden, but connectUi still connects its click.
    exctodos2->setVisible(false);
    SpeedButton1 = named(new QPushButton(QStringLiteral("Copiar"), this), "SpeedButton1");
    // The ampersand makes Alt+S the shortcut for Sair.
    btnSair = named(new QPushButton(QStringLiteral("&Sair"), this), "btnSair");
    previewBar->addWidget(btnScanear);
    previewBar->addWidget(SpeedButton1);
    previewBar->addStretch(1);
    previewBar->addWidget(btnSair);
    previewColumn->addLayout(previewBar);
    body->addLayout(previewColumn, 1);

    // Hidden fields
    caminhoE = named(new QLineEdit(this), "caminho");
    // followCurrentRow writes the current row's folder here, and caminho() reads it back.
    caminhoE->setVisible(false);
    // Holds the file pattern that LoadPageList uses to list pages.
    imagem = named(new QLineEdit(QStringLiteral("*.JPG"), this), "imagem");
    imagem->setVisible(false);

    // Tab order: the filters, then the grid.
    QWidget* previous = SubPasta;
    // Chains each field to the next in this order, from SubPasta through parte and into the grid.
    for (QWidget* next : QList<QWidget*>{idGestora, db_idCre, mes, db_empenho, db_processo, db_valor, dotacao,
                                         elemento, conta, cheque, parte, b2}) {
        setTabOrder(previous, next);
        previous = next;
    }
}
