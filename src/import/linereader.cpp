#include "import/linereader.h"

#include "import/importtypes.h"
#include "platform/cp1252.h"
#include "platform/winpath.h"

namespace importer {

QString fileNameOf(const QString& windowsPath) {
    const qsizetype cut =
        qMax(windowsPath.lastIndexOf(QLatin1Char('\\')), windowsPath.lastIndexOf(QLatin1Char('/')));
    return windowsPath.mid(cut + 1);
}

LineReader::LineReader(const QString& windowsPath) : m_name(fileNameOf(windowsPath)) {
    m_file.setFileName(platform::nativePath(windowsPath));
    if (!m_file.open(QIODevice::ReadOnly))
        throw ImportError(
            ImportError::Kind::File,
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(m_name, m_file.errorString()),
            m_name);
}

bool LineReader::next(QString& line) {
    if (m_file.atEnd()) return false;
    QByteArray bytes = m_file.readLine();
    if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError)
        throw ImportError(ImportError::Kind::File,
                          QStringLiteral("Erro ao ler o arquivo %1: %2").arg(m_name, m_file.errorString()),
                          m_name, m_line + 1);
    if (bytes.endsWith('\n')) bytes.chop(1);
    if (bytes.endsWith('\r')) bytes.chop(1);
    ++m_line;
    // A NUL byte is no text; it would end a statement's text early. It reads as a blank, which keeps the
    // columns of fixed-width lines in place.
    bytes.replace('\0', ' ');
    line = platform::cp1252::decode(bytes);
    return true;
}

} // namespace importer
