/*
 * Reads and extends the alias lines of a Firebird databases.conf. findAlias checks the file's
 * access and refuses values the server's parser would cut short. It then scans the lines, dropping
 * "#" comments and comparing alias names with "/" and "\" made equal, and judges the first
 * matching line by its cleaned target path. appendAlias writes one "alias = target" line at the
 * end of the file, first adding a newline if the last byte is not one.
 */
#include "zelged-admin/databasesconf.h"

#include "zelged-admin/console.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace admin {

namespace {

// "C:/P/GED.FDB" becomes "C:\P\GED.FDB", so aliases written with either separator compare equal.
QString sameSeparators(QString name) {
    return name.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QByteArray readAll(const QString& confPath) {
    QFile file(confPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Refusal(QStringLiteral("Não foi possível ler %1: %2").arg(confPath, file.errorString()));
    return file.readAll();
}

} // namespace

QString aliasLine(const QString& alias, const QString& target) {
    return QStringLiteral("%1 = %2").arg(alias, target);
}

AliasState findAlias(const QString& confPath, const QString& alias, const QString& target,
                     QString* currentTarget) {
    const QFileInfo info(confPath);
    if (!info.isFile())
        throw Refusal(QStringLiteral("Arquivo de aliases do Firebird não encontrado: %1").arg(confPath));
    if (!info.isReadable() || !info.isWritable())
        throw Refusal(QStringLiteral("Sem permissão para ler e gravar %1").arg(confPath));
    // The server's parser ends a value at "#" and at the line's end.
    for (const QChar c : {QLatin1Char('#'), QLatin1Char('"'), QLatin1Char('\n'), QLatin1Char('\r')})
        if (target.contains(c) || alias.contains(c))
            throw Refusal(QStringLiteral(
                              "O caminho %1 não pode ser gravado em %2 (contém #, aspas ou quebra de linha).")
                              .arg(target, confPath));

    const QString wanted = sameSeparators(alias);
    // A CRLF line keeps its "\r" after this split; trimmed() on the name and value removes it.
    const QStringList lines = QString::fromLocal8Bit(readAll(confPath)).split(QLatin1Char('\n'));
    for (QString line : lines) {
        const qsizetype comment = line.indexOf(QLatin1Char('#'));
        if (comment >= 0) line.truncate(comment);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // For "C:\X.FDB = /srv/x.fdb # old", the key is "C:\X.FDB" and the value "/srv/x.fdb";
        // lines without "=" (blank or comment-only) are skipped.
        if (equals < 0 || sameSeparators(line.left(equals).trimmed()) != wanted) continue;
        QString value = line.mid(equals + 1).trimmed();
        // A block of per-database settings may open on the alias line.
        if (value.endsWith(QLatin1Char('{'))) value = value.chopped(1).trimmed();
        if (currentTarget) *currentTarget = value;
        // Only the first matching line counts; cleanPath makes "/srv//x.fdb" and "/srv/x.fdb" the
        // same file, so that pair is Present.
        return QDir::cleanPath(value) == QDir::cleanPath(target) ? AliasState::Present : AliasState::Conflict;
    }
    return AliasState::Missing;
}

void appendAlias(const QString& confPath, const QString& alias, const QString& target) {
    QFile file(confPath);
    if (!file.open(QIODevice::ReadWrite))
        throw Failure(QStringLiteral("Não foi possível gravar %1: %2").arg(confPath, file.errorString()));
    QByteArray text;
    if (file.size() > 0) {
        // Reading the last byte decides whether the new line needs a newline in front, so it never
        // joins an unterminated final line.
        file.seek(file.size() - 1);
        if (file.read(1) != "\n") text += '\n';
    }
    text += aliasLine(alias, target).toLocal8Bit() + '\n';
    // The file is opened ReadWrite, not Append, so the position is set to the end explicitly; for
    // an empty file this is offset 0.
    file.seek(file.size());
    if (file.write(text) != text.size() || !file.flush())
        throw Failure(QStringLiteral("Não foi possível gravar %1: %2").arg(confPath, file.errorString()));
}

} // namespace admin
