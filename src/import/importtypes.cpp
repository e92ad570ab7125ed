#include "import/importtypes.h"

#include "data/session.h"

namespace importer {

RunInputs RunInputs::make(const QString& month, const Session& session, const QString& folder) {
    RunInputs in;
    const QString text = month.trimmed();
    in.refmes = text.left(2) + QLatin1Char('/') + text.mid(3, 4);
    in.year = in.refmes.mid(3, 4);
    in.exercicio = session.exercicio.trimmed();
    in.yearDigit = in.exercicio.mid(3);
    in.lbnossa = session.lbnossa;
    in.lbdir = session.lbdir.trimmed();
    in.folder = folder;
    in.separator = separatorFor(folder);
    in.unitPrefix = unitPrefixFor(in.lbdir);
    return in;
}

QString separatorFor(const QString& folder) {
    // "C:\" already ends with its separator; so does any folder given with a trailing one. A native folder
    // (outside drive C: and the network root) is joined the native way, since it is never mapped.
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) return {};
    return folder.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
}

QString unitPrefixFor(const QString& entity) {
    const QString code = entity.trimmed();
    if (code == QLatin1String("P001")) return QStringLiteral("045001");
    if (code == QLatin1String("C162")) return QStringLiteral("164002");
    return {};
}

QString Position::firstLabel() const {
    return prefix + QString::number(character) + QStringLiteral("_C") + QString::number(field);
}

QString Position::secondLabel() const {
    if (!showFieldInSecond) return {};
    return QString::number(field) + QLatin1Char('*') + QString::number(character);
}

ImportError::ImportError(Kind kind, const QString& message, const QString& file, int line,
                         const QString& text)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_file(file), m_line(line),
      m_text(text) {}

} // namespace importer
