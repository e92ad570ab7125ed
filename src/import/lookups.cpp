/*
 * Each look-up class reads its whole table once in `load`, in the same ORDER BY as the query it
 * stands for, and keeps the rows in parallel lists in that order. `find` then returns the first
 * row that query would have returned. `ContainingIndex` answers the CONTAINING searches from a
 * substring index that is built lazily for each key length and dropped whenever a row is added.
 * The other look-ups use exact keys made by `compositeKey`, which ignores trailing blanks.
 */
#include "import/lookups.h"

#include "import/textrules.h"
#include "text/helpers.h"

namespace importer {

namespace {

QString fold(const QString& s) {
    return text::upper(s);
}

// Each part is trimmed on the right and followed by a 0x1F separator, so {"AB","C"} and {"A","BC"}
// give different keys, and {"12 ","3"} matches {"12","3"}.
QString compositeKey(std::initializer_list<QString> parts) {
    QString key;
    for (const QString& p : parts)
        key += text::trimRight(p) + QChar(0x1F);
    return key;
}

// Callers count rows from 1, so the tick fires at rows 500, 1000, 1500 and so on; an empty Tick is
// never called.
void every(const Tick& tick, int row) {
    if (tick && row % 500 == 0) tick();
}

} // namespace

// A null text is stored as an empty string with its flag set. The cached indexes are cleared
// because they would not hold the new row.
void ContainingIndex::add(const QString& text, bool isNull) {
    m_texts << (isNull ? QString() : fold(text));
    m_null << isNull;
    m_byLength.clear();
}

// Maps every substring of `length` characters to the rows holding it, in ascending row order, so
// the first accepted row is the first added. A row is listed once even when the substring occurs
// in it twice: with length 1, "ABA" puts its row once under "A". The returned index is cached per
// length.
const QHash<QString, QList<int>>& ContainingIndex::byLength(qsizetype length) const {
    auto it = m_byLength.find(length);
    if (it != m_byLength.end()) return *it;
    QHash<QString, QList<int>> index;
    for (int row = 0; row < m_texts.size(); ++row) {
        const QString& t = m_texts.at(row);
        for (qsizetype i = 0; i + length <= t.size(); ++i) {
            QList<int>& rows = index[t.mid(i, length)];
            if (rows.isEmpty() || rows.last() != row) rows << row;
        }
    }
    return *m_byLength.insert(length, index);
}

int ContainingIndex::first(const QString& key, const std::function<bool(int)>& accept) const {
    // Every non-null text contains the empty key, so the rows are scanned in order, with no index.
    if (key.isEmpty()) {
        for (int row = 0; row < m_texts.size(); ++row)
            if (!m_null.at(row) && (!accept || accept(row))) return row;
        return -1;
    }
    const auto& index = byLength(key.size());
    const auto it = index.constFind(fold(key));
    if (it == index.constEnd()) return -1;
    for (int row : *it)
        if (!accept || accept(row)) return row;
    return -1;
}

void UnitLookup::load(fb::Connection& db, const Tick&) {
    const auto rows =
        db.select(QStringLiteral("SELECT unidade,id_ges,exercicio FROM UNIDADE order by ID_GES,unidade"));
    // Rows arrive in ID_GES,unidade order, which makes the first match the row the query would
    // give.
    for (const QVariantList& r : rows) {
        m_units.add(r.at(0).toString(), r.at(0).isNull());
        m_ids << r.at(1).toInt();
        m_years << text::trimRight(r.at(2).toString());
    }
}

QVariant UnitLookup::find(const QString& unidades, const QString& exercicio) const {
    // The memo also keeps null answers, so a unit that was not found is not searched again.
    const QString memoKey = unidades + QChar(0x1F) + exercicio;
    const auto memo = m_memo.constFind(memoKey);
    if (memo != m_memo.constEnd()) return *memo;
    const QString year = text::trimRight(exercicio);
    const int row = m_units.first(unidades, [&](int r) { return m_years.at(r) == year; });
    const QVariant id = row < 0 ? QVariant() : QVariant(m_ids.at(row));
    m_memo.insert(memoKey, id);
    return id;
}

void CommitmentLookup::load(fb::Connection& db, const Tick& tick) {
    fb::Statement st(db,
                     QStringLiteral("Select empenho,dotacao,elemento,nome,documento,historico,refmes from "
                                    "EMPENHO order by empenho"));
    st.execute();
    QVariantList r;
    while (st.fetch(r)) {
        Commitment c;
        c.empenho = r.at(0).toString();
        c.dotacao = r.at(1).toString();
        c.elemento = r.at(2).toString();
        c.nome = r.at(3).toString();
        c.documento = r.at(4).toString();
        c.historico = r.at(5).toString();
        // `found` is set only on loaded rows, so the default Commitment{} that `find` returns
        // means no match.
        c.found = true;
        m_numbers.add(c.empenho);
        m_months << r.at(6).toString();
        m_rows << c;
        every(tick, int(m_rows.size()));
    }
}

Commitment CommitmentLookup::find(const QString& empenho, const QString& ano) const {
    const int row = m_numbers.first(empenho, [&](int r) { return text::containing(m_months.at(r), ano); });
    return row < 0 ? Commitment{} : m_rows.at(row);
}

void PaymentMeansLookup::load(fb::Connection& db, const Tick& tick) {
    int rows = 0;
    fb::Statement st(db,
                     QStringLiteral("Select processo,id_ges,banco,agencia,conta,cheque,valor from DETALHES "
                                    "order by id_che,id_ges,processo"));
    st.execute();
    QVariantList r;
    while (st.fetch(r)) {
        const QString line = QStringLiteral("Ban:") + r.at(2).toString() + QStringLiteral(" Age:") +
                             r.at(3).toString() + QStringLiteral(" Cta:") + r.at(4).toString() +
                             QStringLiteral(" Che:") + r.at(5).toString() + QStringLiteral(" Val ") +
                             FormatNumber(2, 2, QLatin1Char('D'), r.at(6).toDouble());
        // The lines of each process and ID_GES keep the query order, id_che first.
        m_lines[compositeKey({r.at(0).toString(), QString::number(r.at(1).toInt())})] << line;
        every(tick, ++rows);
    }
}

QStringList PaymentMeansLookup::lines(const QString& processo, const QVariant& idGes) const {
    // A null ID_GES equals no row in SQL, so it gets no lines.
    if (idGes.isNull()) return {};
    return m_lines.value(compositeKey({processo, QString::number(idGes.toInt())}));
}

void SupplierLookup::load(fb::Connection& db, const Tick& tick) {
    fb::Statement st(db, QStringLiteral("SELECT documento, descricao FROM CREDOR order by id_cre"));
    st.execute();
    QVariantList r;
    while (st.fetch(r)) {
        m_documents.add(r.at(0).toString(), r.at(0).isNull());
        m_names << r.at(1).toString();
        every(tick, int(m_names.size()));
    }
}

std::optional<QString> SupplierLookup::find(const QString& documento) const {
    // Without `accept`, the first CREDOR row, in id_cre order, whose document contains the key
    // wins; nullopt when none does.
    const int row = m_documents.first(documento);
    if (row < 0) return std::nullopt;
    return m_names.at(row);
}

void ProcessKeyLookup::load(fb::Connection& db, const Tick& tick) {
    fb::Statement st(
        db, QStringLiteral("SELECT processo, id_ges, empenho, unidade, subemp FROM PASTA "
                           "WHERE empenho IS NOT NULL AND unidade IS NOT NULL AND subemp IS NOT NULL"));
    st.execute();
    QVariantList r;
    // `n` counts the fetched rows from 1, only to pace the tick.
    for (int n = 1; st.fetch(r); ++n) {
        Key k{r.at(0).toString(), r.at(1).toInt(), r.at(2).toString(), r.at(3).toString(),
              r.at(4).toString()};
        m_keys[compositeKey({k.empenho, k.unidade, k.subemp})] << k;
        every(tick, n);
    }
}

QList<ProcessKeyLookup::Key> ProcessKeyLookup::find(const QString& empenho, const QString& unidade,
                                                    const QString& subemp) const {
    // An empty list when no PASTA row has that key.
    return m_keys.value(compositeKey({empenho, unidade, subemp}));
}

} // namespace importer
