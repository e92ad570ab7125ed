#include "pages/pagewriter.h"

#include "pages/imagefiles.h"
#include "platform/winpath.h"

#include <QFile>

namespace pages {

QString writeScannedPage(const QImage& page, const QString& windowsFolder, const QString& baseName) {
    const QString folder = windowsFolder.trimmed();
    const QString jpegName = baseName + QStringLiteral(".jpg");
    auto failure = [&](const QString& why) {
        return QStringLiteral("Erro ao gravar a página %1 em %2: %3").arg(jpegName, folder, why);
    };
    if (!platform::makePath(folder)) return failure(QStringLiteral("a pasta não pôde ser criada"));
    const QString base = platform::nativePath(folder + QLatin1Char('\\') + baseName);
    const QString bmp = base + QStringLiteral(".bmp");
    // An existing page may be spelled in another case ("P0000001_0005.JPG"); it is the one replaced.
    const QString jpeg = platform::nativePath(folder + QLatin1Char('\\') + jpegName);

    QString error;
    if (!writeBmp(page, bmp, &error)) return failure(error);
    const bool written = writeJpeg(page, jpeg, PageJpegQuality, &error);
    const bool bmpRemoved = QFile::remove(bmp);
    if (!written) return failure(error);
    // The page itself is safe at this point; a bitmap left over is only noted.
    if (!bmpRemoved) qWarning("scanner: %s could not be removed", qPrintable(bmp));
    return {};
}

} // namespace pages
