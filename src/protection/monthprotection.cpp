/*
 * Carries out the closing, reopening and hiding of fiscal periods on the current row of a client
 * dataset over EXERCICIO. Each public operation first reads the row's flag through IsClosed or
 * IsHidden to decide whether anything needs writing. setFlag then edits the field, and apply sends
 * the change at once, turning a server refusal into a Refused result that carries the server's
 * message. ToggleHidden adds a step on disk, changing the folder's attributes only after the flag
 * was written.
 */
#include "protection/monthprotection.h"

#include "data/sqltext.h"
#include "platform/winpath.h"

namespace protection {

namespace {

const QString Situacao = QStringLiteral("SITUACAO");
const QString Protecao = QStringLiteral("PROTECAO");

// Writes the current row's pending change. A refusal is undone in the cache, so the grid shows what the
// database holds, and reported with the server's text.
Result apply(data::ClientDataSet& cds) {
    QString refusal;
    // The caller's reconcile handler is kept and restored on both the normal and the exceptional
    // path, so this temporary handler never outlives the call.
    const auto previous = cds.onReconcileError;
    cds.onReconcileError = [&refusal](const data::ReconcileError& error) {
        refusal = error.message;
        return data::ReconcileAction::Cancel;
    };
    int refused = 0;
    try {
        refused = cds.applyUpdates();
    } catch (...) {
        cds.onReconcileError = previous;
        throw;
    }
    cds.onReconcileError = previous;
    // applyUpdates returns the count of refused changes; refusal holds the message of the last
    // refused change the handler saw.
    if (refused > 0) return {Result::Refused, refusal};
    return {Result::Changed, {}};
}

Result setFlag(data::ClientDataSet& cds, const QString& field, const QString& value) {
    cds.edit();
    cds.setValue(field, value);
    return apply(cds);
}

} // namespace

QString ListQuery(const QString& year) {
    return QStringLiteral("Select * from EXERCICIO where mesano containing ") +
           data::QuotedStr(year.trimmed()) + QStringLiteral(" order by mesano ");
}

QString ProtectedFolder(const QString& year) {
    return platform::installRoot() + QStringLiteral("P031\\") + year.trimmed();
}

bool IsClosed(const QVariant& situacao) {
    // Compared after trimming, so a CHAR value padded with blanks after "N" still reads as open.
    return situacao.toString().trimmed() != QLatin1String("N");
}

bool IsHidden(const QVariant& protecao) {
    return protecao.toString().trimmed() != QLatin1String("N");
}

Result ClosePeriod(data::ClientDataSet& cds) {
    if (IsClosed(cds.value(Situacao))) return {Result::Unchanged, {}};
    return setFlag(cds, Situacao, QStringLiteral("S"));
}

Result ReopenPeriod(data::ClientDataSet& cds, const QString& password) {
    if (!IsClosed(cds.value(Situacao))) return {Result::Unchanged, {}};
    // The state is checked before the password, so reopening a period that is already open returns
    // Unchanged even with a wrong password.
    if (password != Password) return {Result::WrongPassword, {}};
    return setFlag(cds, Situacao, QStringLiteral("N"));
}

HideResult ToggleHidden(data::ClientDataSet& cds, const QString& folder) {
    HideResult result;
    // The new value is the opposite of what IsHidden reads, so a null PROTECAO counts as hidden
    // and the first toggle shows it by writing "N".
    const bool hide = !IsHidden(cds.value(Protecao));
    result.flag = setFlag(cds, Protecao, hide ? QStringLiteral("S") : QStringLiteral("N"));
    // The folder follows the flag as written; a refused flag leaves it as it is.
    if (result.flag.status != Result::Changed) return result;
    result.folder = platform::setFolderAttributes(
        folder, hide ? platform::AttrReadOnly | platform::AttrHidden | platform::AttrSystem |
                           platform::AttrVolume | platform::AttrDirectory | platform::AttrArchive
                     : 0);
    return result;
}

} // namespace protection
