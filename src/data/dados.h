#pragma once

#include "data/clientdataset.h"
#include "data/firebird/fbclient.h"
#include "data/session.h"

#include <functional>

// The data module: the two connections, the shared caches, the statement runner and the translation of
// refused saves into messages. One instance for the whole run (`Dados`).
class TDados {
public:
    TDados();
    ~TDados();

    Session session;

    fb::Connection SQLConexao;     // the year's document database
    fb::Connection SQLConexaoBase; // the workstation's base database

    data::ClientDataSet cdsGrupo;
    data::ClientDataSet cdsSubGrupo;
    data::ClientDataSet cdsCredor;
    data::ClientDataSet cdsSubPasta;
    data::ClientDataSet cdsGestora;
    data::ClientDataSet cdsPasta;
    data::ClientDataSet cdsAcervo;
    data::ClientDataSet CDSempresa;
    data::ClientDataSet CDSexercicio;
    data::ClientDataSet CDSbase;

    static const QString SQLexercicioBase;
    static const QString SQLpas;

    // How the data module reaches the user; the shell sets them (dialogs, event loop).
    std::function<void(const QString&)> showMessage;
    std::function<void()> processEvents;

    // Creation handler: entity read, then the schema and data upgrade. Errors propagate to the caller,
    // which shows them in the standard error box.
    void DataModuleCreate();

    // Rebuilds the document database's connection string; runs before every connect of SQLConexao.
    void SQLConexaoBeforeConnect();

    // The statement runner (SQLcriar): opens SQLConexao when closed and executes the text.
    void runStatement(const QString& sql);

    // Closes SQLConexao and opens it again, so the current entity and year apply.
    void reconnect();

    data::ReconcileAction reconcile(const data::ReconcileError& error);

    void message(const QString& text);
};

// The global instance, set while a TDados exists.
extern TDados* Dados;
