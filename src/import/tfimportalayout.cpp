/*
 * Builds the import screen's fixed 750 by 375 layout: a tree of folders only, the hidden file list
 * under the visible import list, the masked month field, the two buttons, the position labels and
 * a read-only grid on the data module's connection. The constructor calls it before the host and
 * the run exist and before any signal is connected, so every widget pointer those steps use must
 * be set here. m_dados is already bound, since it comes from the constructor's initialiser list.
 */
#include "data/dados.h"
#include "import/pastagridmodel.h"
#include "import/tfimporta.h"

#include <QFileSystemModel>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

namespace {

// Sets the object name and hands the widget back, so a widget is created and named in one
// expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

void TFimporta::buildUi() {
    setWindowTitle(QStringLiteral("Importação de Arquivos  "));
    setFixedSize(750, 375);

    // The folder tree shows drive C: and the folders below it; files are listed beside it.
    m_folders = new QFileSystemModel(this);
    // Only directories, without "." and "..", so the tree never shows files; the file lists come
    // from refreshFileList instead.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setReadOnly(true);
    caminho1 = named(new QTreeView(this), "caminho1");
    caminho1->setGeometry(8, 8, 302, 156);
    caminho1->setModel(m_folders);
    // QFileSystemModel adds size, type and date columns after the name column; hiding them from
    // column 1 on leaves just the folder names.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        caminho1->hideColumn(column);
    caminho1->setHeaderHidden(true);

    // The file list is the import list's source; the import list covers it.
    arquivo = named(new QListWidget(this), "arquivo");
    arquivo->setGeometry(316, 8, 249, 156);
    // It takes the same rectangle as m1 and stays hidden, but refreshFileList still fills it from
    // the folder and mask.
    arquivo->hide();
    m1 = named(new QListWidget(this), "m1");
    m1->setGeometry(316, 8, 249, 156);
    m1->setFont(QFont(QStringLiteral("Tahoma"), 8));
    m1->setSelectionMode(QAbstractItemView::SingleSelection);

    lbReferencia = named(new QLabel(QStringLiteral("Referência"), this), "lbReferencia");
    lbReferencia->setGeometry(578, 8, 120, 18);
    mesano = named(new QLineEdit(this), "mesano");
    mesano->setGeometry(578, 28, 96, 30);
    QFont monthFont = mesano->font();
    monthFont.setPointSize(12);
    mesano->setFont(monthFont);
    // Two digits, "/", four digits; an unfilled position shows as 0.
    mesano->setInputMask(QStringLiteral("99/9999;0"));

    imprime2 = named(new QPushButton(QStringLiteral("Importar Arquivos"), this), "imprime2");
    imprime2->setGeometry(578, 68, 160, 32);
    btnSair = named(new QPushButton(QStringLiteral("&Sair"), this), "btnSair");
    btnSair->setGeometry(578, 108, 160, 32);
    QFont quitFont(QStringLiteral("Tahoma"));
    quitFont.setBold(true);
    btnSair->setFont(quitFont);

    lblinha = named(new QLabel(this), "lblinha");
    lblinha->setGeometry(8, 168, 360, 16);
    lberro = named(new QLabel(this), "lberro");
    lberro->setGeometry(378, 168, 360, 16);
    lberro->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ug = named(new QLabel(this), "ug");
    ug->hide();

    // The grid model shares SQLConexao, the connection that done() closes when the screen ends.
    m_grid = new PastaGridModel(m_dados.SQLConexao, this);
    DBGrid1 = named(new QTableView(this), "DBGrid1");
    DBGrid1->setGeometry(8, 187, 730, 180);
    DBGrid1->setModel(m_grid);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont gridFont = DBGrid1->font();
    gridFont.setPointSize(10);
    gridFont.setBold(true);
    DBGrid1->setFont(gridFont);
    QPalette gridPalette = DBGrid1->palette();
    gridPalette.setColor(QPalette::Text, QColor(0, 0, 128));
    DBGrid1->setPalette(gridPalette);
    // Row height is the bold 10-point font's height plus 4 pixels, so rows fit their text.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    DBGrid1->setColumnWidth(0, 80);
    DBGrid1->setColumnWidth(1, 168);
    DBGrid1->setColumnWidth(2, 30);
    DBGrid1->setColumnWidth(3, 300);
    DBGrid1->setColumnWidth(4, 110);

    // Tab starts at the month field, which showEvent also focuses, and then goes through the
    // button, the exit button, the tree, the list and the grid.
    setTabOrder(mesano, imprime2);
    setTabOrder(imprime2, btnSair);
    setTabOrder(btnSair, caminho1);
    setTabOrder(caminho1, m1);
    setTabOrder(m1, DBGrid1);
}
