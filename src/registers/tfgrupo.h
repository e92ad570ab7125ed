#pragma once

#include "registers/tfpadrao.h"

class DataSetModel;
class QLabel;
class QTabWidget;
class TDados;

// The register of document groups (GRUPO) and their subgroups (SUBGRUPO). A group is edited on the data
// panel; its subgroups on the "Sub-Grupos" tab, one at a time, posted into the subgroup cache and written
// together with the group when the group is saved (under the group's code as saved). Deleting a group
// deletes its subgroups with it, in one transaction.
class TF_Grupo : public TF_padrao {
    Q_OBJECT

public:
    static inline const QString InvalidDescription = QStringLiteral(":: Descrição inválida! ::");
    static inline const QString EmptyDescription = QStringLiteral("A DESCRIÇÃO deve ser preenchida!");
    static inline const QString ShortDescription = QStringLiteral("Descrição Inválida!");
    static inline const QString SubgroupExists = QStringLiteral(":: Sub-Grupo já existente! ::");
    static inline const QString ExistenceQuery =
        QStringLiteral("SELECT id_gru as cod1,id_sub as cod2 FROM SUBGRUPO where id_gru=:id_gru and "
                       "id_sub=:id_sub order by ID_GRU");

    explicit TF_Grupo(QWidget* parent = nullptr);
    TF_Grupo(TDados& dados, QWidget* parent);

    // ---- the group
    void btnIncluirClick() override;
    void btnAlterarClick() override;
    void btnGravarClick() override;
    void btnCancelarClick() override;
    void btnExcluirClick() override;
    void descriptionEnter();

    // ---- its subgroups
    void TabEntry();
    void btnSubIncluirClick();
    void subCodeEnter();
    void btnSubAlterarClick();
    void subDescriptionEnter();
    void btnSubGravarClick();
    void btnSubExcluirClick();
    void btnSubCancelarClick();
    void btnSubFinalizarClick();

    // True when the group `group` has subgroup `code` in the database or among the subgroups not yet
    // written.
    bool subgroupExists(const QVariant& group, const QVariant& code);

    QLabel* lbCodigo = nullptr;
    QLineEdit* db_idGru = nullptr;
    QLabel* lbDescricao = nullptr;
    QLineEdit* db_descricao = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsSubGrupos = nullptr;
    QWidget* pnlSubGrupo = nullptr;
    QLabel* lbCodSub = nullptr;
    QLineEdit* db_idSub = nullptr;
    QLineEdit* db_subDescricao = nullptr;
    QTableView* gridSub = nullptr;
    QPushButton* btnSubIncluir = nullptr;
    QPushButton* btnSubAlterar = nullptr;
    QPushButton* btnSubExcluir = nullptr;
    QPushButton* btnSubCancelar = nullptr;
    QPushButton* btnSubGravar = nullptr;
    QPushButton* btnSubFinalizar = nullptr;
    DataSetModel& subModel() const { return *m_subModel; }

protected:
    bool FormKeyDown(QWidget* receiver, QKeyEvent* key) override;
    // The group, then, when it was written, its subgroups under its code.
    void applyUpdates() override;

private:
    void buildSubgroupTab();
    void connectSubgroupButtons();
    // Reopens the subgroup cache on the current group, unless it holds subgroups not yet written.
    void openSubgroups();
    void refreshSubgrid();
    void loadSubFields();
    void setSubButtons(bool incluir, bool alterar, bool excluir, bool cancelar, bool gravar, bool finalizar);
    void setGroupButtons(bool enabled);
    // The tab-entry state of the subgroup buttons.
    void tabEntryButtons();
    bool hasSubgroups() const;
    void selectSubgroupTab();
    // Leaving a description box with fewer than 3 characters; checked once the focus has settled.
    void checkLeftDescription(QLineEdit* edit);

    TDados& m_dados;
    data::ClientDataSet& m_subs;
    DataSetModel* m_subModel = nullptr;
    QVariant m_savedGroupCode;
};
