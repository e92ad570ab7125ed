/*
 * Builds the application's single data module. The constructor gives each cached dataset its SQL,
 * fills the two connections' parameter lists and hooks SQLConexao's beforeConnect. It also routes
 * refused saves of the creditor and folder caches to reconcile, which shows a message and chooses
 * undo or keep. Finally it publishes itself through the global Dados.
 */
#include "data/dados.h"

#include "data/location.h"
#include "data/upgrade.h"

TDados* Dados = nullptr;

const QString TDados::SQLexercicioBase = QStringLiteral("SELECT * FROM EXERCICIO ORDER BY MESANO");
const QString TDados::SQLpas =
    QStringLiteral("Select processo,id_ges,valor,descricao,documento,empenho from PASTA where processo = :processo "
                   "and id_ges=:id_ges  order by processo,id_ges");

TDados::TDados()
    : cdsGrupo(SQLConexao, QStringLiteral("SELECT * FROM GRUPO ORDER BY ID_GRU")),
      cdsSubGrupo(SQLConexao, QStringLiteral("SELECT * FROM SUBGRUPO WHERE ID_GRU=:ID_GRU ORDER BY ID_GRU,ID_SUB")),
      cdsCredor(SQLConexao, QStringLiteral("SELECT * FROM CREDOR ORDER BY ID_CRE")),
      cdsSubPasta(SQLConexao, QStringLiteral("SELECT * FROM SUBPASTA WHERE ID_SUBPAS=:ID_SUBPAS ORDER BY ID_SUBPAS")),
      cdsGestora(SQLConexao, QStringLiteral("SELECT * FROM GESTORA order by id_ges")),
      cdsPasta(SQLConexao, QStringLiteral("SELECT * FROM PASTA ORDER BY PROCESSO,ID_GES")),
      cdsAcervo(SQLConexao, QStringLiteral("SELECT * FROM ACERVO ORDER BY ID_ACE")),
      CDSempresa(SQLConexao, QStringLiteral("SELECT * FROM EMPRESA order by id_emp"), -1),
      CDSexercicio(SQLConexao, QStringLiteral("SELECT * FROM EXERCICIO")),
      CDSbase(SQLConexaoBase, QStringLiteral("SELECT * FROM MUNICIPIO")) {
    // The Database entry starts empty here; the beforeConnect hook set on the next line runs
    // before every open.
    SQLConexao.params = fb::standardParams(QString());
    SQLConexao.beforeConnect = [this](fb::Connection&) { SQLConexaoBeforeConnect(); };
    SQLConexaoBase.params = fb::standardParams(data::kBaseDatabase);

    // Only cdsCredor and cdsPasta get this handler. The other datasets undo every refused change.
    auto handler = [this](const data::ReconcileError& e) { return reconcile(e); };
    cdsCredor.onReconcileError = handler;
    cdsPasta.onReconcileError = handler;
    Dados = this;
}

TDados::~TDados() {
    // The global is cleared only when it still points at this instance.
    if (Dados == this) Dados = nullptr;
}

void TDados::DataModuleCreate() {
    // The entity is read before the upgrade runs; any exception reaches the caller.
    data::EntityRead(*this);
    data::SchemaUpgrade(*this).run();
}

void TDados::SQLConexaoBeforeConnect() { data::BeforeConnect(*this); }

void TDados::runStatement(const QString& sql) {
    if (!SQLConexao.isOpen()) SQLConexao.open();
    SQLConexao.execute(sql);
}

void TDados::reconnect() {
    SQLConexao.close();
    SQLConexao.open();
}

data::ReconcileAction TDados::reconcile(const data::ReconcileError& error) {
    // The server text is matched by substring: a duplicate key and a referenced row each produce
    // their own message.
    if (error.message.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY")) ||
        error.message.contains(QLatin1String("attempt to store duplicate value")))
        message(QStringLiteral("Duplicação de registro !"));
    if (error.message.contains(QLatin1String("violation of FOREIGN KEY")))
        message(QStringLiteral("Exclusão não permitida, Item utilizado em outra tabela !"));
    // A refused deletion is undone so the row reappears; refused inserts and edits stay pending, so
    // nothing typed is lost.
    return error.kind == data::UpdateKind::Delete ? data::ReconcileAction::Cancel : data::ReconcileAction::Skip;
}

void TDados::message(const QString& text) {
    // Without a showMessage callback, messages are dropped.
    if (showMessage) showMessage(text);
}
