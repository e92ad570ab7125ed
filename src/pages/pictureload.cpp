#include "pages/pictureload.h"

#include "platform/winpath.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace pages {

namespace {

// Passes reads through to the file and notes when the decoder asks for bytes past its end. Qt's JPEG
// decoder pads a file that is cut short with an end marker and only warns, handing back a picture whose
// lower part is grey; a read at the end of the file is how such a file shows here.
class EndWatch : public QIODevice {
public:
    explicit EndWatch(QIODevice& file) : m_file(file) {}
    bool readPastEnd() const { return m_readPastEnd; }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_file.size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_file.seek(pos); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = m_file.read(data, maxSize);
        if (n == 0 && maxSize > 0) m_readPastEnd = true;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_file;
    bool m_readPastEnd = false;
};

// Qt's bitmap reader accepts a file cut short in its pixel rows; the headers say how long the file must be.
bool bitmapComplete(QFile& file) {
    const QByteArray head = file.peek(54);
    if (head.size() < 26 || !head.startsWith("BM")) return true; // the reader itself refuses such a file
    const auto u16 = [&](int at) { return qint64(qFromLittleEndian<quint16>(head.constData() + at)); };
    const auto u32 = [&](int at) { return qint64(qFromLittleEndian<quint32>(head.constData() + at)); };
    const auto i32 = [&](int at) { return qint64(qFromLittleEndian<qint32>(head.constData() + at)); };
    const qint64 pixelsAt = u32(10);
    const qint64 headerSize = u32(14);
    qint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (headerSize == 12) { // OS/2 core header
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else if (headerSize >= 40 && head.size() >= 38) {
        width = i32(18);
        height = qAbs(i32(22));
        bits = u16(28);
        compression = u32(30);
        imageSize = u32(34);
    } else {
        return true;
    }
    qint64 needed = 0;
    if (compression == 0 || compression == 3 || compression == 6) // plain rows, rows with bit-field masks
        needed = pixelsAt + (width * bits + 31) / 32 * 4 * height;
    else if (compression == 1 || compression == 2) // run-length coded: the stated image size
        needed = pixelsAt + imageSize;
    return file.size() >= needed;
}

} // namespace

PictureKind pictureKindFor(const QString& fileName) {
    const QString suffix = QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).suffix();
    if (suffix.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        return PictureKind::Jpeg;
    if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) return PictureKind::Bitmap;
    return PictureKind::Unsupported;
}

QSize fitInside(const QSize& picture, const QSize& box) {
    if (picture.isEmpty()) return QSize();
    const qint64 w = picture.width(), h = picture.height();
    const qint64 bw = qMax(box.width(), 0), bh = qMax(box.height(), 0);
    if (w <= bw && h <= bh) return picture;
    // Width-bound when the picture is relatively wider than the box, height-bound otherwise.
    if (w * bh >= h * bw) return QSize(int(qMax<qint64>(bw, 1)), int(qMax<qint64>(bw * h / w, 1)));
    return QSize(int(qMax<qint64>(bh * w / h, 1)), int(qMax<qint64>(bh, 1)));
}

QString pictureErrorText(const QString& windowsPath, const QString& reason) {
    return QStringLiteral("Não foi possível carregar a imagem \"%1\": %2.").arg(windowsPath, reason);
}

PictureLoad loadPicture(const QString& windowsPath, const QSize& fitInto) {
    PictureLoad result;
    const auto fail = [&](const QString& reason) {
        result.image = QImage();
        result.error = pictureErrorText(windowsPath, reason);
        return result;
    };

    const PictureKind kind = pictureKindFor(windowsPath);
    if (kind == PictureKind::Unsupported)
        return fail(QStringLiteral("tipo de arquivo não suportado (somente .jpg, .jpeg e .bmp)"));
    const QString native = platform::nativePath(windowsPath);
    if (native.isEmpty() || !QFileInfo(native).isFile())
        return fail(QStringLiteral("arquivo não encontrado"));
    QFile file(native);
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("não foi possível ler o arquivo"));
    if (file.size() == 0) return fail(QStringLiteral("o arquivo está vazio"));

    const QString invalid = kind == PictureKind::Jpeg
                                ? QStringLiteral("o arquivo não é uma imagem JPEG válida")
                                : QStringLiteral("o arquivo não é uma imagem bitmap (BMP) válida");
    const QString incomplete = QStringLiteral("o arquivo está incompleto (imagem cortada)");
    if (kind == PictureKind::Bitmap && !bitmapComplete(file)) return fail(incomplete);

    EndWatch device(file);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(&device,
                        kind == PictureKind::Jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("bmp"));
    reader.setAutoDetectImageFormat(false); // the extension decides, never the content
    result.fullSize = reader.size();
    if (!result.fullSize.isValid() || result.fullSize.isEmpty())
        return fail(device.readPastEnd() ? incomplete : invalid);
    if (fitInto.isValid()) {
        const QSize target = fitInside(result.fullSize, fitInto);
        if (target != result.fullSize) reader.setScaledSize(target);
    }
    if (!reader.read(&result.image)) return fail(device.readPastEnd() ? incomplete : invalid);
    if (device.readPastEnd()) return fail(incomplete);
    return result;
}

QString PageFilePath(const QString& folder, const QString& entry) {
    return folder.trimmed() + QLatin1Char('\\') + entry.trimmed();
}

} // namespace pages
