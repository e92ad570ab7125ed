#pragma once

#include <QStringList>

class TDados;

namespace data {

inline const QString kSchemaVersion = QStringLiteral("Vs.A26");
inline const QString kDataVersion = QStringLiteral("Vs.A05");

// Brings the year's document database up to the current schema and data version. Each step runs only
// when the database's stamp is older than the step's, so a second run does nothing.
class SchemaUpgrade {
public:
    explicit SchemaUpgrade(TDados& dados) : m_dados(dados) {}

    void run();

    // The stamps of the steps this run applied, in order ("Vs.A06" ... "Vs.A05").
    QStringList stepsRun() const { return m_stepsRun; }

private:
    enum class OnError { Ignore, Message };
    void statement(const QString& sql, OnError onError = OnError::Ignore, const QString& message = {});
    void reconnect();
    void openIfClosed();
    void closeConnection();
    void pump();
    void writeSchemaStamp(const QString& stamp);
    void writeDataStamp(const QString& stamp);
    void notNull(const QString& table, const QString& column);
    void schemaSteps();
    void dataSteps();

    TDados& m_dados;
    QString m_schema;
    QString m_data;
    QStringList m_stepsRun;
};

} // namespace data
