/*
 * Tests the codec for Samba's DOS attribute extended attribute, and folder hiding on a real folder
 * under a temporary drive. Encoding is compared byte for byte with reference hex and decoded back,
 * and decoding is fed several stored versions plus malformed input. The folder cases hide and show
 * a folder through setFolderAttributes, then read the result back three ways: the Unix mode, the
 * raw extended attribute and folderAttributes. Not every file system keeps user extended
 * attributes, so the expectations branch on a probe made before any change.
 */
#include "platform/folderattributes.h"
#include "platform/winpath.h"
#include "tempdrive.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;

namespace {

// Reference values written by Samba's own NDR encoder (python3-samba 4.17, samba.dcerpc.xattr.DOSATTRIB
// through samba.ndr.ndr_pack), in hex.
const QByteArray SambaV5Hidden = "000005000500000001000000370000000000000000000000";
const QByteArray SambaV5WithCreateTime = "00000500050000001100000010000000716abc66b416d701";
const QByteArray SambaV4 = "000004000400000051000000200000009900000000000000716abc66b416d701";
const QByteArray SambaV3 =
    "30783230000003000300000011000000200000000500000066000000000000007700000000000000716abc66"
    "b416d7018800000000000000";
const QByteArray SambaV3NoCreateTime = "307833000300030001000000030000000000000000000000000000000000000000000"
                                       "00000000000000000000000000000000000";
// Decoding SambaV5WithCreateTime, SambaV4 and SambaV3 must give back exactly this creation time.
constexpr quint64 CreateTime = 0x01d716b466bc6a71;

const QString Folder = QStringLiteral("C:\\ZELGED\\P031\\2013");

// Uses lstat so a symbolic link's own mode is read, not its target's; keeps only the permission,
// setuid, setgid and sticky bits, and gives 0 when the path cannot be read.
mode_t modeOf(const QString& native) {
    struct stat st {};
    return ::lstat(QFile::encodeName(native).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(0);
}

// Raw bytes of the DOS attribute, or nullopt when getxattr fails, for example when the attribute
// is absent or longer than the 256-byte buffer.
std::optional<QByteArray> storedDosAttrib(const QString& native) {
    char buffer[256];
    const ssize_t n = ::getxattr(QFile::encodeName(native).constData(), DosAttribName, buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    return QByteArray(buffer, int(n));
}

// Whether the file system under `native` keeps user extended attributes.
bool keepsExtendedAttributes(const QString& native) {
    const QByteArray path = QFile::encodeName(native);
    // The probe attribute is removed again so it does not linger on the folder the test later
    // inspects.
    if (::setxattr(path.constData(), "user.zelged-probe", "1", 1, 0) != 0) return false;
    ::removexattr(path.constData(), "user.zelged-probe");
    return true;
}

} // namespace

class TestFolderAttributes : public QObject {
    Q_OBJECT

private slots:
    void encodingIsSambas_data() {
        QTest::addColumn<quint32>("attrib");
        QTest::addColumn<bool>("withCreateTime");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("hidden folder") << quint32(0x37) << false << SambaV5Hidden;
        QTest::newRow("plain folder with its creation time")
            << quint32(0x10) << true << SambaV5WithCreateTime;
    }
    void encodingIsSambas() {
        QFETCH(quint32, attrib);
        QFETCH(bool, withCreateTime);
        QFETCH(QByteArray, hex);
        // createTime is left unset in the rows without it, so the round trip must also give back
        // an empty optional.
        DosAttributes value;
        value.attrib = attrib;
        if (withCreateTime) value.createTime = CreateTime;
        QCOMPARE(encodeDosAttrib(value).toHex(), hex);
        const auto back = decodeDosAttrib(QByteArray::fromHex(hex));
        QVERIFY(back);
        QCOMPARE(back->attrib, attrib);
        QCOMPARE(back->createTime, value.createTime);
    }

    void decodingSambasVersions_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint32>("attrib");
        QTest::addColumn<bool>("withCreateTime");
        QTest::newRow("version 3") << SambaV3 << true << quint32(0x20) << true;
        QTest::newRow("version 3 without creation time")
            << SambaV3NoCreateTime << true << quint32(0x03) << false;
        QTest::newRow("version 4") << SambaV4 << true << quint32(0x20) << true;
        QTest::newRow("version 5") << SambaV5Hidden << true << quint32(0x37) << false;
        // left(30) keeps 30 hex digits, that is 15 bytes, so the value ends partway through.
        QTest::newRow("cut short") << SambaV5Hidden.left(30) << false << quint32(0) << false;
        QTest::newRow("unknown version")
            << QByteArray("000009000900000001000000370000000000000000000000") << false << quint32(0) << false;
        QTest::newRow("version and selector differ")
            << QByteArray("000005000400000001000000370000000000000000000000") << false << quint32(0) << false;
        QTest::newRow("empty") << QByteArray() << false << quint32(0) << false;
    }
    void decodingSambasVersions() {
        QFETCH(QByteArray, hex);
        QFETCH(bool, valid);
        QFETCH(quint32, attrib);
        QFETCH(bool, withCreateTime);
        const auto value = decodeDosAttrib(QByteArray::fromHex(hex));
        QCOMPARE(bool(value), valid);
        // Invalid rows stop here; their attrib and creation-time columns are never read.
        if (!valid) return;
        QCOMPARE(value->attrib, attrib);
        QCOMPARE(value->createTime, withCreateTime ? std::optional<quint64>(CreateTime) : std::nullopt);
    }

    // Hiding and showing a real folder twice, as "Ocultar" does.
    void hideThenShow() {
        TempDrive drive;
        QVERIFY(makePath(Folder));
        const QString native = nativePath(Folder);
        // The probe runs before any attribute is written, and its result decides both what
        // setFolderAttributes must report and which checks run below.
        const bool xattrs = keepsExtendedAttributes(native);
        QVERIFY(QFile(native + QStringLiteral("/pagina.jpg")).open(QIODevice::WriteOnly));
        if (xattrs) {
            // Samba stored the folder's creation time before: it stays.
            DosAttributes before;
            before.attrib = AttrDirectory;
            before.createTime = CreateTime;
            const QByteArray bytes = encodeDosAttrib(before);
            QCOMPARE(::setxattr(QFile::encodeName(native).constData(), DosAttribName, bytes.constData(),
                                size_t(bytes.size()), 0),
                     0);
        }
        ::chmod(QFile::encodeName(native).constData(), 0755);

        // Two rounds show that a folder shown again can be hidden again with the same results, and
        // that nothing drifts between rounds.
        for (int round = 0; round < 2; ++round) {
            // With 63, the mode must become exactly 0555 and, where attributes are kept, the
            // stored flags must be read-only, hidden, system, archive and directory.
            FolderAttributeResult hidden = setFolderAttributes(Folder, 63);
            QCOMPARE(hidden.status, FolderAttributeResult::Done);
            QCOMPARE(hidden.dosAttributesStored, xattrs);
            // All write bits are cleared while read and search bits stay, so the folder can still
            // be listed but not written into.
            QCOMPARE(modeOf(native), mode_t(0555));
            if (::geteuid() != 0) // root writes anywhere; anyone else is kept out
                QVERIFY(!QFile(native + QStringLiteral("/nova.jpg")).open(QIODevice::WriteOnly));
            if (xattrs) {
                const auto stored = decodeDosAttrib(*storedDosAttrib(native));
                QVERIFY(stored);
                QCOMPARE(stored->attrib,
                         quint32(AttrReadOnly | AttrHidden | AttrSystem | AttrArchive | AttrDirectory));
                QCOMPARE(stored->createTime, std::optional<quint64>(CreateTime));
                // With the attribute present folderAttributes reports 0x37; without it, the branch
                // below expects only the directory and read-only flags.
                QCOMPARE(*folderAttributes(Folder), quint32(0x37));
            } else {
                QCOMPARE(*folderAttributes(Folder), quint32(AttrDirectory | AttrReadOnly));
            }

            // 0 shows the folder again: owner write comes back, read and search stay, and only the
            // directory flag remains stored.
            FolderAttributeResult shown = setFolderAttributes(Folder, 0);
            QCOMPARE(shown.status, FolderAttributeResult::Done);
            QVERIFY(modeOf(native) & 0200);
            QCOMPARE(modeOf(native) & 0555, mode_t(0555));
            // Writing a new file proves the folder is writable again; the file is removed so the
            // next round starts from the same contents.
            QVERIFY(QFile(native + QStringLiteral("/nova.jpg")).open(QIODevice::WriteOnly));
            QVERIFY(QFile::remove(native + QStringLiteral("/nova.jpg")));
            if (xattrs) {
                const auto stored = decodeDosAttrib(*storedDosAttrib(native));
                QCOMPARE(stored->attrib, quint32(AttrDirectory));
                QCOMPARE(stored->createTime, std::optional<quint64>(CreateTime));
            }
            QCOMPARE(*folderAttributes(Folder), quint32(AttrDirectory));
        }
        QVERIFY(QFile::exists(native + QStringLiteral("/pagina.jpg")));
    }

    void missingFolderChangesNothing() {
        TempDrive drive;
        const FolderAttributeResult result = setFolderAttributes(Folder, 63);
        QCOMPARE(result.status, FolderAttributeResult::Missing);
        QVERIFY(!dirExists(Folder));
        QVERIFY(!folderAttributes(Folder));
    }

    void symbolicLinkIsRefused() {
        TempDrive drive;
        QVERIFY(makePath(QStringLiteral("C:\\OUTRA")));
        QVERIFY(makePath(QStringLiteral("C:\\ZELGED\\P031")));
        const QString target = nativePath(QStringLiteral("C:\\OUTRA"));
        ::chmod(QFile::encodeName(target).constData(), 0755);
        // 2013 is made a symbolic link to C:\OUTRA, so the requested path would lead into another
        // folder.
        QVERIFY(
            QFile::link(target, nativePath(QStringLiteral("C:\\ZELGED\\P031")) + QStringLiteral("/2013")));
        const FolderAttributeResult result = setFolderAttributes(Folder, 63);
        // The link is refused: the error mentions P031, the target keeps mode 0755 and gets no DOS
        // attribute, so nothing went through the link.
        QCOMPARE(result.status, FolderAttributeResult::Failed);
        QVERIFY2(result.error.contains(QStringLiteral("P031")), qPrintable(result.error));
        QCOMPARE(modeOf(target), mode_t(0755));
        QVERIFY(!storedDosAttrib(target));
    }
};

QTEST_GUILESS_MAIN(TestFolderAttributes)
#include "tst_folderattributes.moc"
