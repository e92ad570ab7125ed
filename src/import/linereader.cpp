#include "import/linereader.h"

#include "import/importtypes.h"
#include "platform/cp1252.h"
#include "platform/winpath.h"

namespace importer {

namespace {

// Control characters no text line of these files holds. Tab, form feed, vertical tab and the closing
// Ctrl-Z of DOS files are taken as blanks.
bool foreignControl(uchar c) {
    return c < 32 && c != '\t' && c != '\v' && c != '\f' && c != 0x1a && c != '\r' && c != '\n';
}

} // namespace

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

void LineReader::refuse(const QString& why) const {
    throw ImportError(ImportError::Kind::File,
                      QStringLiteral("Arquivo %1, linha %2: %3").arg(m_name).arg(m_line).arg(why), m_name,
                      m_line);
}

bool LineReader::next(QString& line) {
    if (m_file.atEnd()) return false;
    QByteArray bytes = m_file.readLine();
    if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError)
        throw ImportError(ImportError::Kind::File,
                          QStringLiteral("Erro ao ler o arquivo %1: %2").arg(m_name, m_file.errorString()),
                          m_name, m_line + 1);
    ++m_line;
    const bool ended = bytes.endsWith('\n');
    if (ended) bytes.chop(1);
    if (bytes.endsWith('\r')) bytes.chop(1);
    bool text = false;
    for (const char byte : std::as_const(bytes)) {
        const auto c = uchar(byte);
        if (c == '\r')
            refuse(QStringLiteral("as linhas terminam só com CR; o arquivo deve ter linhas terminadas por CR "
                                  "LF ou LF."));
        if (foreignControl(c))
            refuse(QStringLiteral("caractere de controle (código %1): o arquivo não é um texto Windows-1252 "
                                  "(arquivo binário ou UTF-16?).")
                       .arg(c));
        if (c > 32) text = true;
    }
    // The export ends every line, the last one too: a last line without its end was cut short, and its
    // last field (an amount, say) may be cut with it.
    if (!ended && text)
        refuse(QStringLiteral("a última linha não termina com fim de linha; o arquivo parece cortado."));
    line = platform::cp1252::decode(bytes);
    return true;
}

} // namespace importer
