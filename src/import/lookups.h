#pragma once

#include "data/firebird/fbclient.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The look-ups the loaders make for every record, answered from one read of the table per file. Within a
// file the tables looked up do not change (the loaders write other tables, or write at the end), so the
// answers are those the database would give record by record, without one query per record.
namespace importer {

// Called now and then while a table is read, so the window keeps painting.
using Tick = std::function<void()>;

// Texts searched the way CONTAINING searches: substring, ASCII letters compared without case.
class ContainingIndex {
public:
    void add(const QString& text, bool isNull = false);
    int size() const { return int(m_texts.size()); }
    // The first row, in the order added, whose text contains `key` and that `accept` takes; -1 when none.
    // A null text contains nothing, not even the empty key.
    int first(const QString& key, const std::function<bool(int)>& accept = {}) const;

private:
    const QHash<QString, QList<int>>& byLength(qsizetype length) const;

    QStringList m_texts; // folded
    QList<bool> m_null;
    mutable QHash<qsizetype, QHash<QString, QList<int>>> m_byLength;
};

// `FindUnit`: the managing unit of a budget unit in a year.
// SELECT unidade,id_ges,exercicio FROM UNIDADE where unidade containing :unidades and exercicio=:exercicio
// order by ID_GES,unidade -- the ID_GES of the first row.
class UnitLookup {
public:
    void load(fb::Connection& db, const Tick& tick = {});
    // ID_GES, or a null QVariant when no unit matches.
    QVariant find(const QString& unidades, const QString& exercicio) const;

private:
    ContainingIndex m_units;
    QStringList m_years; // trimmed on the right, as CHAR comparison ignores trailing blanks
    QList<int> m_ids;
    mutable QHash<QString, QVariant> m_memo;
};

struct Commitment {
    QString empenho, dotacao, elemento, nome, documento, historico; // all empty when none was found
    bool found = false;
};

// Select empenho,dotacao,elemento,nome,documento,historico from EMPENHO where empenho CONTAINING :empenho
// and refmes containing :ano order by empenho -- the first row.
class CommitmentLookup {
public:
    void load(fb::Connection& db, const Tick& tick = {});
    Commitment find(const QString& empenho, const QString& ano) const;

private:
    ContainingIndex m_numbers;
    QStringList m_months;
    QList<Commitment> m_rows;
};

// The payment means (DETALHES) of a process, as the payment history lists them:
// Select * from DETALHES where processo=:processo and id_ges=:id_ges order by id_che,id_ges,processo
class PaymentMeansLookup {
public:
    void load(fb::Connection& db, const Tick& tick = {});
    // "Ban:... Age:... Cta:... Che:... Val 1.234,56" for each row of the process.
    QStringList lines(const QString& processo, const QVariant& idGes) const;

private:
    QHash<QString, QStringList> m_lines;
};

// Select * from CREDOR where documento CONTAINING :documento order by id_cre -- the first DESCRICAO.
class SupplierLookup {
public:
    void load(fb::Connection& db, const Tick& tick = {});
    std::optional<QString> find(const QString& documento) const;

private:
    ContainingIndex m_documents;
    QStringList m_names;
};

// The processes a payment date reaches: every PASTA row with that commitment, budget unit and
// sub-commitment, in any month. Keys compare as CHAR columns do (trailing blanks ignored).
class ProcessKeyLookup {
public:
    struct Key {
        QString processo;
        int idGes;
        QString empenho, unidade, subemp; // as stored
    };
    void load(fb::Connection& db, const Tick& tick = {});
    QList<Key> find(const QString& empenho, const QString& unidade, const QString& subemp) const;

private:
    QHash<QString, QList<Key>> m_keys;
};

} // namespace importer
