/*
 * Builds each widget of the capture screen and stores it in the public pointer members the steps
 * use. Down the dialog, in order, come a menu bar with the scanner-interface toggle, a header
 * band, and a body split 3:2. The body's left column holds the destination folder, the process
 * filter and grid, and the document fields. Its right column holds the page list and counter
 * beside the preview panel. Below the body come the read-only path line, the hidden group field
 * and the button bar. Each stored control gets its object name through named, and captions are
 * plain labels parented to their group.
 */
#include "capture/cadace.h"

#include "pageview/pagepreview.h"
#include "shell/helpers.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStringListModel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer typed as W, so creating, naming and storing a
// widget fit in one expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Captions get no object name; they are only laid out.
QLabel* caption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

} // namespace

void TF_CadAce::buildUi() {
    setWindowTitle(QStringLiteral("Digitalização"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // Menu "Configurações"
    auto* menuBar = named(new QMenuBar(this), "MainMenu1");
    QMenu* settings = menuBar->addMenu(QStringLiteral("Configurações"));
    settings->setObjectName(QStringLiteral("Configuracoes1"));
    AtivarInterface = settings->addAction(QStringLiteral("Ativar Interface ao Escanear"));
    AtivarInterface->setObjectName(QStringLiteral("AtivarInterface1"));
    AtivarInterface->setCheckable(true);
    // Starts unchecked; the constructor forwards each toggle to the scanner's setShowInterface.
    AtivarInterface->setChecked(false);
    // The menu goes in the layout's menu-bar slot, above every row, rather than being added as a
    // row.
    root->setMenuBar(menuBar);

    // Header band
    auto* header = named(new QFrame(this), "pnlCabecalho");
    auto* headerRow = new QHBoxLayout(header);
    auto* picture = named(new QLabel(header), "imgCabecalho");
    picture->setPixmap(QPixmap(QStringLiteral(":/shell/images/digitalizar.png")));
    headerRow->addWidget(picture);
    lbModulo = named(new QLabel(QStringLiteral("Módulo "), header), "lbModulo");
    lbDigitalizacao = named(new QLabel(QStringLiteral("Digitalização "), header), "lbDigitalizacao");
    QFont headerFont = lbDigitalizacao->font();
    headerFont.setBold(true);
    // The module title is bold and six points above the label's default size.
    headerFont.setPointSize(headerFont.pointSize() + 6);
    lbDigitalizacao->setFont(headerFont);
    headerRow->addWidget(lbModulo);
    headerRow->addWidget(lbDigitalizacao);
    headerRow->addStretch(1);
    root->addWidget(header);

    auto* body = new QHBoxLayout;
    // Stretch 1 gives the body all the height left over by the header, path line and buttons.
    root->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // The left column gets 3 parts of the width and the right column 2.
    body->addLayout(left, 3);
    body->addLayout(right, 2);

    // "Pasta Destino"
    PanelExercicio = named(new QGroupBox(QStringLiteral("Pasta Destino"), this), "PanelExercicio");
    auto* destination = new QHBoxLayout(PanelExercicio);
    destination->addWidget(caption(QStringLiteral("Exercício"), PanelExercicio));
    refmes = named(new QLineEdit(PanelExercicio), "refmes");
    // The mask takes two digits, a slash and four digits, the month and exercise that the
    // constructor fills in and the steps read.
    refmes->setInputMask(QStringLiteral("99/9999"));
    refmes->setMaxLength(7);
    destination->addWidget(refmes);
    destination->addWidget(caption(QStringLiteral("SubPasta"), PanelExercicio));
    SubPasta = named(new QComboBox(PanelExercicio), "SubPasta");
    // The combo is pick-only; its items are the sub-folder descriptions FormShow reads.
    SubPasta->setEditable(false);
    SubPasta->setMinimumContentsLength(20);
    destination->addWidget(SubPasta, 1);
    left->addWidget(PanelExercicio);

    // "Processos"
    PanelProcessos = named(new QGroupBox(QStringLiteral("Processos"), this), "PanelProcessos");
    auto* processes = new QVBoxLayout(PanelProcessos);
    Panel4 = named(new QFrame(PanelProcessos), "Panel4");
    auto* filter = new QHBoxLayout(Panel4);
    filter->setContentsMargins(0, 0, 0, 0);
    filter->addWidget(caption(QStringLiteral("U.Gestora"), Panel4));
    Gestora = named(new QLineEdit(Panel4), "Gestora");
    Gestora->setMaximumWidth(80);
    // Unit codes are numbers; nothing else can be typed, so every query on them stays valid.
    Gestora->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), Gestora));
    filter->addWidget(Gestora);
    btGesE = named(new QToolButton(Panel4), "btGesE");
    btGesE->setText(QStringLiteral("..."));
    filter->addWidget(btGesE);
    edtGesE = named(new QLabel(Panel4), "edtGesE");
    edtGesE->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    edtGesE->setMinimumWidth(200);
    filter->addWidget(edtGesE, 1);
    filter->addWidget(caption(QStringLiteral("Processo"), Panel4));
    Processo = named(new QLineEdit(Panel4), "Processo");
    Processo->setMaxLength(20);
    // Process numbers turn upper case as they are typed and hold at most 20 characters.
    UpperCaseWhileTyping(Processo);
    filter->addWidget(Processo);
    processes->addWidget(Panel4);

    Panel5 = named(new QFrame(PanelProcessos), "Panel5");
    auto* gridBox = new QVBoxLayout(Panel5);
    gridBox->setContentsMargins(0, 0, 0, 0);
    dbGridProcessos = named(new QTableWidget(0, 5, Panel5), "dbGridProcessos");
    dbGridProcessos->horizontalHeader()->hide(); // no title row
    dbGridProcessos->verticalHeader()->hide();
    // The grid only shows and selects: cells cannot be edited, and one whole row is selected at a
    // time.
    dbGridProcessos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbGridProcessos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbGridProcessos->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of moving between its cells.
    dbGridProcessos->setTabKeyNavigation(false);
    // Only columns 1 to 3 get fixed widths; columns 0 and 4 keep the default.
    dbGridProcessos->setColumnWidth(1, 45);
    dbGridProcessos->setColumnWidth(2, 100);
    dbGridProcessos->setColumnWidth(3, 390);
    gridBox->addWidget(dbGridProcessos);
    processes->addWidget(Panel5, 1);
    left->addWidget(PanelProcessos, 1);

    // "Referências para Pesquisa"
    PanelReferencias =
        named(new QGroupBox(QStringLiteral("Referências para Pesquisa"), this), "PanelReferencias");
    auto* references = new QHBoxLayout(PanelReferencias);
    pnlResumo = named(new QFrame(PanelReferencias), "pnlResumo");
    pnlResumo->setAutoFillBackground(true);
    // The summary is painted with the palette's Base colour, and FormShow rounds its corners
    // through RoundPanel.
    pnlResumo->setBackgroundRole(QPalette::Base);
    auto* summary = new QFormLayout(pnlResumo);
    lbResumoProcesso = named(new QLabel(pnlResumo), "lbResumoProcesso");
    lbResumoDescricao = named(new QLabel(pnlResumo), "lbResumoDescricao");
    // The description wraps, so a long text grows the summary downward instead of widening it.
    lbResumoDescricao->setWordWrap(true);
    lbResumoValor = named(new QLabel(pnlResumo), "lbResumoValor");
    summary->addRow(QStringLiteral("Processo"), lbResumoProcesso);
    summary->addRow(QStringLiteral("Descrição"), lbResumoDescricao);
    summary->addRow(QStringLiteral("Valor"), lbResumoValor);
    references->addWidget(pnlResumo, 1);

    auto* fields = new QGridLayout;
    references->addLayout(fields, 2);
    db_CREDOR = named(new QLineEdit(PanelReferencias), "db_CREDOR");
    db_CREDOR->setMaxLength(100);
    UpperCaseWhileTyping(db_CREDOR);
    db_VALOR = named(new QLineEdit(PanelReferencias), "db_VALOR");
    db_VALOR->setAlignment(Qt::AlignRight);
    db_DATDOC = named(new QDateEdit(PanelReferencias), "db_DATDOC");
    db_DATDOC->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    db_TITULO = named(new QLineEdit(PanelReferencias), "db_TITULO");
    db_TITULO->setMaxLength(20);
    UpperCaseWhileTyping(db_TITULO);
    db_HISTORICO = named(new QPlainTextEdit(PanelReferencias), "db_HISTORICO");
    db_HISTORICO->setTabChangesFocus(true);
    db_HISTORICO->setMaximumHeight(70);
    db_DOTACAO = named(new QLineEdit(PanelReferencias), "db_DOTACAO");
    // Dotação and Elemento are shown only: read-only and skipped by focus and Tab.
    db_DOTACAO->setReadOnly(true);
    db_DOTACAO->setFocusPolicy(Qt::NoFocus);
    db_ELEMENTO = named(new QLineEdit(PanelReferencias), "db_ELEMENTO");
    db_ELEMENTO->setReadOnly(true);
    db_ELEMENTO->setFocusPolicy(Qt::NoFocus);
    fields->addWidget(caption(QStringLiteral("Descrição "), PanelReferencias), 0, 0);
    fields->addWidget(db_CREDOR, 0, 1, 1, 3);
    fields->addWidget(caption(QStringLiteral("Valor"), PanelReferencias), 1, 0);
    fields->addWidget(db_VALOR, 1, 1);
    fields->addWidget(caption(QStringLiteral("Data Doc."), PanelReferencias), 1, 2);
    fields->addWidget(db_DATDOC, 1, 3);
    fields->addWidget(caption(QStringLiteral("Processo"), PanelReferencias), 2, 0);
    fields->addWidget(db_TITULO, 2, 1);
    fields->addWidget(caption(QStringLiteral("Detalhes"), PanelReferencias), 3, 0);
    fields->addWidget(db_HISTORICO, 3, 1, 1, 3);
    fields->addWidget(caption(QStringLiteral("Dotação   :"), PanelReferencias), 4, 0);
    fields->addWidget(db_DOTACAO, 4, 1);
    fields->addWidget(caption(QStringLiteral("Elemento :"), PanelReferencias), 4, 2);
    fields->addWidget(db_ELEMENTO, 4, 3);
    // Tab runs through the editable fields in this order. setTabChangesFocus lets Tab leave the
    // details box instead of typing a tab into it.
    setTabOrder(db_CREDOR, db_VALOR);
    setTabOrder(db_VALOR, db_DATDOC);
    setTabOrder(db_DATDOC, db_TITULO);
    setTabOrder(db_TITULO, db_HISTORICO);
    left->addWidget(PanelReferencias);

    // "Arquivos" and "Visualização do Arquivo"
    PanelArquivos = named(new QGroupBox(QStringLiteral("Arquivos"), this), "PanelArquivos");
    auto* files = new QVBoxLayout(PanelArquivos);
    m1 = named(new QListView(PanelArquivos), "m1");
    // The model is parented to the list view and freed with it; the steps fill the page names into
    // it.
    m1Items = new QStringListModel(m1);
    m1->setModel(m1Items);
    m1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m1->setSelectionMode(QAbstractItemView::SingleSelection);
    m1->setToolTip(QStringLiteral("Para scanear substituindo, Clique aqui no arquivo e tecle enter!"));
    m1->setUniformItemSizes(true);
    files->addWidget(m1, 1);
    lbqua = named(new QLabel(QStringLiteral("0"), PanelArquivos), "lbqua");
    QFont counterFont = lbqua->font();
    counterFont.setBold(true);
    // The page counter is bold and 14 points above the default size; the constructor's selection
    // handler keeps it updated.
    counterFont.setPointSize(counterFont.pointSize() + 14);
    lbqua->setFont(counterFont);
    lbqua->setAlignment(Qt::AlignCenter);
    files->addWidget(lbqua);
    auto* pagesCaption = caption(QStringLiteral("Páginas"), PanelArquivos);
    pagesCaption->setAlignment(Qt::AlignCenter);
    files->addWidget(pagesCaption);

    PanelImagem = named(new PagePreviewPanel(this), "PanelImagem");
    // documento is the preview held inside the panel; its clicks reach documentoClick.
    documento = PanelImagem->documento();
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(PanelArquivos, 1);
    // The page list takes one part of the row and the preview three.
    pagesRow->addWidget(PanelImagem, 3);
    right->addLayout(pagesRow, 1);

    // Path line and the hidden group field
    caminhoE = named(new QLineEdit(this), "caminhoE");
    caminhoE->setReadOnly(true);
    // The path line is never typed into; setPath writes it, and its textChanged reaches
    // caminhoEChange.
    caminhoE->setFocusPolicy(Qt::NoFocus);
    root->addWidget(caminhoE);
    // Grupo starts with the text "1" and is hidden from the operator.
    Grupo = named(new QLineEdit(QStringLiteral("1"), this), "Grupo");
    Grupo->hide();

    // Button bar
    auto* buttons = named(new QFrame(this), "pnlBotoes");
    auto* buttonRow = new QHBoxLayout(buttons);
    auto button = [&](const QString& text, const char* name) {
        auto* b = named(new QPushButton(text, buttons), name);
        b->setAutoDefault(false); // Enter belongs to the fields, never to a default button
        buttonRow->addWidget(b);
        return b;
    };
    btIncluir = button(QStringLiteral("&Incluir"), "btIncluir");
    btnExcluir = button(QStringLiteral("&Excluir"), "btnExcluir");
    btnEditar = button(QStringLiteral("&Alterar"), "btnEditar");
    btnCancelar = button(QStringLiteral("Cancelar"), "btnCancelar");
    btnGravar = button(QStringLiteral("Gravar"), "btnGravar");
    btnExcluir2 = button(QStringLiteral("&Deletar Páginas"), "btnExcluir2");
    btnBuscar = button(QStringLiteral("Buscar"), "btnBuscar");
    btnScanear = button(QStringLiteral("F9-Scanear"), "btnScanear");
    // The stretch pushes the exit button to the far right, apart from the others.
    buttonRow->addStretch(1);
    // FormShow sets this caption again, since the steps may change it while the screen is in use.
    btnFinalizar = button(QStringLiteral("Sair"), "btnFinalizar");
    root->addWidget(buttons);
}
