#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace fb {
class Connection;
}

// The checks and queries of the capture screen's steps (month, sub-folder, managing unit, process), free of
// widgets.
namespace capture {

namespace msg {
inline const QString AnoDiferente = QStringLiteral("Ano Diferente da Entrada!");
inline const QString MesInvalido = QStringLiteral("Mês Inválido!");
inline const QString MesAnoInvalido = QStringLiteral("Mês/Ano Inválido!");
inline const QString MesAnoNaoLiberado = QStringLiteral("Mês/Ano Não Liberado!11");
inline const QString NaoImportados = QStringLiteral("Arquivos não IMPORTADOS, Continua mesmo assim ?");
inline const QString OperacaoCancelada = QStringLiteral("Operação Cancelada !");
inline const QString Confirmacao = QStringLiteral("Confirmação");
inline const QString Inexistente = QStringLiteral("Inexistente");
inline const QString ConfirmaInclusao = QStringLiteral("Confirma Inclusão de um Novo Documento ?");
inline const QString MesBloqueado = QStringLiteral("Mês Bloqueado !");
inline const QString ProcessoExistente = QStringLiteral("Processo já existente!");
inline const QString ConfirmaExclusao = QStringLiteral("Tem Certeza que Deseja Excluir esse Documento ?");
} // namespace msg

// Entity codes with rules of their own.
inline const QString EntityF001 = QStringLiteral("F001");
inline const QString EntityP231 = QStringLiteral("P231");

// Enter in the month field: the message refusing `refmes` (MM/YYYY) for fiscal year `year`, empty when
// accepted. Months compare as whole texts, so with equal years the two month digits decide.
QString checkMonthEntry(const QString& refmes, const QString& year);

// Enter in the sub-folder field: the same range test ("Mês/Ano Inválido!"), then months after the current
// calendar month are refused ("Mês/Ano Não Liberado!11"). Empty when accepted.
QString checkSubFolderMonth(const QString& refmes, const QString& year, const QDate& today);

struct SubFolder {
    int id = 0;
    QString description;
};

// "SELECT * FROM SUBPASTA ORDER BY ID_SUBPAS"
QList<SubFolder> readSubFolders(fb::Connection& connection);

// The sub-folder initially chosen: 0 for entity F001, 1 otherwise.
int initialSubFolder(const QString& entity);

// True when the fiscal year's EXERCICIO row is closed (SITUACAO "S").
bool readYearLocked(fb::Connection& connection, const QString& year);

// The name of managing unit `code` (blank counts as 0), or nothing when no such unit exists.
std::optional<QString> unitDescription(fb::Connection& connection, const QString& code);

// The process grid's queries over PASTA (all ordered by date, process and unit):
// - after the sub-folder is confirmed: unit, month and the process text as a substring, all required;
QString gridQueryOnConfirm(int subFolderId, const QString& unit, const QString& refmes,
                           const QString& process);
// - while the unit or the process is typed: unit and process only when not blank;
QString gridQueryFilter(int subFolderId, const QString& unit, const QString& process, const QString& refmes);
// - Enter in the process field: every process of the unit and month (a blank unit counts as 0).
QString gridQueryAll(int subFolderId, const QString& unit, const QString& refmes);

} // namespace capture
