/*
 * Checks the recipient folder functions from the outside: how page names are cut, how a missing
 * folder appears on first listing, and how pages are sent and deleted. It also covers how merge
 * names and pdftk arguments are built, and what a merge leaves behind when it succeeds or fails.
 * writePage paints plain pages into a Windows-style page folder, and recipientPdf turns one into a
 * PDF in the recipient folder through PageToPdf. pdfInfo then reads page counts and sizes back
 * through pdfinfo. init and cleanup give every test row a fresh TempDrive, and fakePdftk can put a
 * shell script where the program looks for pdftk first.
 */
#include "archive/recipient.h"
#include "platform/winpath.h"
#include "tempdrive.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using archive::SendMode;
// Registered so that SendMode can be a QTest data column.
Q_DECLARE_METATYPE(SendMode)

// The recipient folder on a private drive C:: pages sent as copies or PDFs, deleted one by one or all, and
// merged into one PDF by the real pdftk.
namespace {

// Windows path of the page folder; native() maps it, and every other Windows path, to a local one.
const QString Folder = QStringLiteral("C:\\ZELGED\\P231\\2024\\05\\3\\P0000123\\1");

QString native(const QString& windowsPath) {
    return platform::nativePath(windowsPath);
}

// Each page is a one-colour JPEG, 40x60 light grey by default, written after the page folder is
// made.
void writePage(const QString& name, const QSize& size = QSize(40, 60), const QColor& colour = Qt::lightGray) {
    platform::makePath(Folder);
    QImage page(size, QImage::Format_RGB888);
    page.fill(colour);
    QVERIFY(page.save(native(Folder + QLatin1Char('\\') + name), "JPG"));
}

void writeFile(const QString& windowsPath, const QByteArray& bytes) {
    // The parent folder is made first, so a file can go straight into a recipient or merge folder
    // that does not exist yet.
    QDir().mkpath(QFileInfo(native(windowsPath)).absolutePath());
    QFile f(native(windowsPath));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file reads as an empty array.
QByteArray readFile(const QString& windowsPath) {
    QFile f(native(windowsPath));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A one-page PDF of the given pixel size in the recipient folder.
void recipientPdf(const QString& name, const QSize& size = QSize(40, 60)) {
    // The source page is painted in the page folder, turned into the PDF called name with
    // PictureExists, then removed, so only the PDF remains.
    writePage(QStringLiteral("source.jpg"), size);
    // The recipient folder must exist before PageToPdf writes into it.
    archive::ensureRecipientFolder();
    pages::PageToPdf(Folder + QStringLiteral("\\source.jpg"), archive::recipientFile(name),
                     pages::WriteCondition::PictureExists);
    QFile::remove(native(Folder + QStringLiteral("\\source.jpg")));
}

// pdfinfo's "Pages:" and the size of the first page ("40 x 60").
struct PdfInfo {
    // Stays -1 when pdfinfo prints no Pages line, for example when it cannot open the file.
    int pages = -1;
    QString firstPageSize;
};
PdfInfo pdfInfo(const QString& windowsPath) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {native(windowsPath)});
    // Waits with QProcess's default timeout of 30 seconds.
    p.waitForFinished();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    PdfInfo info;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
    // pdfinfo prints the first page's size on the first "Page size" line, so the first match is
    // kept; sizes may have decimals.
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+)")).match(out);
    if (size.hasMatch()) info.firstPageSize = size.captured(1);
    return info;
}

// A stand-in for the merge program at "C:\ZELGED\pdftk.exe", which the program prefers to the PATH's.
void fakePdftk(const QByteArray& script) {
    // A shell script with a #! line under the Windows program's name; a script of "exit 3" makes
    // every merge fail.
    writeFile(QStringLiteral("C:\\ZELGED\\pdftk.exe"), "#!/bin/sh\n" + script + "\n");
    // Owner execute is needed for the script to be started at all.
    QFile::setPermissions(native(QStringLiteral("C:\\ZELGED\\pdftk.exe")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestRecipient : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDrive> drive;

private slots:
    // QtTest runs init and cleanup around every data row, so each row gets its own TempDrive.
    void init() { drive = std::make_unique<TempDrive>(); }
    void cleanup() { drive.reset(); }

    void names_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("page") << Folder + "\\P0000123_0001.jpg"
                              << "P0000123_0001.jpg"
                              << "P0000123_0001";
        // Process codes may have 20 characters: the whole name, not 24 of its characters.
        QTest::newRow("long code") << Folder + "\\PROCESSO2024ABCDEFGH_0001.jpg"
                                   << "PROCESSO2024ABCDEFGH_0001.jpg"
                                   << "PROCESSO2024ABCDEFGH_0001";
        // A bare name with a trailing blank: pageName trims it, and pageBaseName cuts at the first
        // dot, so "A.B.pdf" gives "A".
        QTest::newRow("two dots") << QStringLiteral("A.B.pdf ") << "A.B.pdf"
                                  << "A";
    }
    void names() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, base);
        QCOMPARE(archive::pageName(path), name);
        QCOMPARE(archive::pageBaseName(name), base);
    }

    void recipientFolderIsMadeWhenMissing() {
        // The first listing makes the missing folder and lists it as empty.
        QVERIFY(!platform::dirExists(archive::RecipientFolder));
        QCOMPARE(archive::recipientEntries(), QStringList());
        QVERIFY(platform::dirExists(archive::RecipientFolder));
    }

    void copyReplacesAnOlderCopy() {
        writePage(QStringLiteral("P0000123_0003.jpg"));
        // An older copy under the same name must be overwritten with the page's own bytes.
        writeFile(archive::recipientFile(QStringLiteral("P0000123_0003.jpg")), "older");
        QVERIFY(archive::sendPage(Folder, QStringLiteral("P0000123_0003.jpg"), SendMode::Copy, false));
        QCOMPARE(readFile(archive::recipientFile(QStringLiteral("P0000123_0003.jpg"))),
                 readFile(Folder + QStringLiteral("\\P0000123_0003.jpg")));
        // A page that is gone sends nothing, silently.
        QVERIFY(!archive::sendPage(Folder, QStringLiteral("P0000123_0009.jpg"), SendMode::Copy, false));
        // The missing page left nothing behind, so only the one copy is listed.
        QCOMPARE(archive::recipientEntries(), QStringList{"P0000123_0003.jpg"});
    }

    void pdfSendKeepsOrReplaces() {
        writePage(QStringLiteral("P0000123_0001.jpg"));
        const QString target = archive::recipientFile(QStringLiteral("P0000123_0001.pdf"));
        // Known bytes that a rewrite would replace with a real PDF.
        writeFile(target, "kept");
        // "Env.Todos->" keeps a PDF already there; "Enviar ->" writes it anew.
        QVERIFY(!archive::sendPage(Folder, QStringLiteral("P0000123_0001.jpg"), SendMode::Pdf, true));
        QCOMPARE(readFile(target), QByteArray("kept"));
        // With the fourth argument false, the text is replaced by a one-page PDF.
        QVERIFY(archive::sendPage(Folder, QStringLiteral("P0000123_0001.jpg"), SendMode::Pdf, false));
        QCOMPARE(pdfInfo(target).pages, 1);
        // A missing page stops the operation with the error box's text.
        QVERIFY_THROWS_EXCEPTION(
            pages::PdfError,
            archive::sendPage(Folder, QStringLiteral("P0000123_0002.jpg"), SendMode::Pdf, false));
    }

    // An entry is deleted only when its extension matches the mode, .pdf for Pdf and .jpg for
    // Copy, and the return value says whether it went.
    void deleteOne_data() {
        QTest::addColumn<SendMode>("mode");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("pdf mode, pdf") << SendMode::Pdf << "P0000123_0001.pdf" << true;
        QTest::newRow("copy mode, jpg") << SendMode::Copy << "P0000123_0001.jpg" << true;
        QTest::newRow("copy mode, pdf") << SendMode::Copy << "P0000123_0001.pdf" << false;
        QTest::newRow("pdf mode, jpg") << SendMode::Pdf << "P0000123_0001.jpg" << false;
    }
    void deleteOne() {
        QFETCH(SendMode, mode);
        QFETCH(QString, entry);
        QFETCH(bool, deleted);
        writeFile(archive::recipientFile(entry), "x");
        QCOMPARE(archive::deleteRecipientEntry(entry, mode), deleted);
        QCOMPARE(platform::fileExists(archive::recipientFile(entry)), !deleted);
    }

    // B.PDF in the first row is deleted too, so the extension check ignores case. In the last row
    // A.jpg goes, then B.pdf halts the deletion, so C.jpg is kept although it is a page.
    void deleteAll_data() {
        QTest::addColumn<SendMode>("mode");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("pdf mode, pdfs")
            << SendMode::Pdf << QStringList{"A.pdf", "B.PDF", "C.pdf"} << QStringList();
        QTest::newRow("copy mode, pages")
            << SendMode::Copy << QStringList{"P1_0001.jpg", "P1_0002.jpg"} << QStringList();
        // The loop stays on A.jpg, whose PDF does not exist: nothing is deleted.
        QTest::newRow("pdf mode over A.jpg and B.pdf")
            << SendMode::Pdf << QStringList{"A.jpg", "B.pdf"} << QStringList{"A.jpg", "B.pdf"};
        QTest::newRow("copy mode stops at a pdf")
            << SendMode::Copy << QStringList{"A.jpg", "B.pdf", "C.jpg"} << QStringList{"B.pdf", "C.jpg"};
    }
    void deleteAll() {
        QFETCH(SendMode, mode);
        QFETCH(QStringList, files);
        QFETCH(QStringList, left);
        for (const QString& f : files)
            writeFile(archive::recipientFile(f), "x");
        archive::DeleteRecipientFiles(mode);
        QCOMPARE(archive::recipientEntries(), left);
    }

    // The unit is padded to two digits (7 gives 07, 123 stays) and the process code is trimmed.
    // The name is trimmed, each blank becomes an underscore, and slashes and characters a file
    // name cannot hold are dropped, so " X / Y " would give X__Y.
    void mergeNames_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("credor");
        QTest::addColumn<QString>("name");
        QTest::newRow("one digit") << "7"
                                   << "ACME LTDA"
                                   << "UG07_P0000123_ACME_LTDA";
        QTest::newRow("three digits") << "123"
                                      << "ACME"
                                      << "UG123_P0000123_ACME";
        QTest::newRow("slash and blanks") << "3"
                                          << " ACME / FILHOS LTDA "
                                          << "UG03_P0000123_ACME__FILHOS_LTDA";
        QTest::newRow("characters a file name cannot hold") << "3"
                                                            << "A?B\\C>D<E*F:G\"H|I"
                                                            << "UG03_P0000123_ABCDEFGHI";
    }
    void mergeNames() {
        QFETCH(QString, unit);
        QFETCH(QString, credor);
        QFETCH(QString, name);
        // The trailing blank of the process code must not reach the result.
        QCOMPARE(archive::proposedMergeName(unit, QStringLiteral("P0000123 "), credor), name);
    }

    void mergeCommand() {
        // The document's own P0000123.pdf is left out, and the others become full paths in the
        // recipient folder with a lower-case drive letter.
        const QStringList inputs = archive::mergeInputs(
            {"P0000123.pdf", "P0000123_0001.pdf", "P0000123_0004.pdf"}, QStringLiteral("P0000123"));
        QCOMPARE(inputs, (QStringList{"c:\\ZELGED\\ARQUIVOS\\P0000123_0001.pdf",
                                      "c:\\ZELGED\\ARQUIVOS\\P0000123_0004.pdf"}));
        // pdftk's argument order: the inputs, then cat, output and the output path as given.
        QCOMPARE(
            archive::mergeArguments(inputs, "C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\UG03_P0000123_ACME_LTDA.pdf"),
            (QStringList{"c:\\ZELGED\\ARQUIVOS\\P0000123_0001.pdf", "c:\\ZELGED\\ARQUIVOS\\P0000123_0004.pdf",
                         "cat", "output", "C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\UG03_P0000123_ACME_LTDA.pdf"}));
    }

    void mergeThroughPdftk() {
        // Three page PDFs, one of them for another process, plus the document's own PDF.
        recipientPdf(QStringLiteral("P0000123_0001.pdf"));
        recipientPdf(QStringLiteral("P0000123_0002.pdf"));
        recipientPdf(QStringLiteral("P0000124_0001.pdf"));
        // The document's own PDF is left out of the merge, and goes with the others afterwards.
        recipientPdf(QStringLiteral("P0000123.pdf"));
        // A name the operator typed, with blanks, and no extension.
        const QString output = QStringLiteral("C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\UG03 P0000123 ACME");
        // An output name without .pdf gets one added, and its blanks are kept as typed.
        const archive::MergeResult result = archive::MergeRecipientPdfs(output, QStringLiteral("P0000123"));
        QVERIFY2(result.ok(), qPrintable(result.message));
        // Three pages: every page PDF, the other process's too, with only the document's own PDF
        // left out.
        QCOMPARE(pdfInfo(output + QStringLiteral(".pdf")).pages, 3);
        // Every PDF is gone from the recipient folder afterwards, the document's own included.
        QCOMPARE(archive::recipientEntries(), QStringList());
    }

    void outputInsideTheRecipientFolderStays() {
        recipientPdf(QStringLiteral("P0000123_0001.pdf"));
        recipientPdf(QStringLiteral("P0000123_0002.pdf"));
        // Saved where the pages are collected, under a name that sorts first.
        const QString output = archive::recipientFile(QStringLiteral("A_UNIFICADO.pdf"));
        const archive::MergeResult result = archive::MergeRecipientPdfs(output, QStringLiteral("P0000123"));
        QVERIFY2(result.ok(), qPrintable(result.message));
        // The inputs are removed, but the output stays although it lies in the same folder.
        QCOMPARE(archive::recipientEntries(), QStringList{"A_UNIFICADO.pdf"});
        QCOMPARE(pdfInfo(output).pages, 2);
    }

    void mergeIntoAnExistingOutput_data() {
        QTest::addColumn<bool>("movedNameTaken");
        QTest::newRow("moved name free") << false;
        QTest::newRow("moved name taken") << true;
    }
    void mergeIntoAnExistingOutput() {
        QFETCH(bool, movedNameTaken);
        const QString output = QStringLiteral("C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\UG03_P0000123_ACME.pdf");
        // The old output: one page of its own size, made in the recipient folder and moved out.
        recipientPdf(QStringLiteral("old.pdf"), QSize(100, 100));
        // The merge folder must exist before the old output is renamed into it.
        platform::makePath(archive::MergeFolder);
        QVERIFY(QFile::rename(native(archive::recipientFile("old.pdf")), native(output)));
        // In the taken row a recipient PDF already has the name the old output is moved under, and
        // the row expects it merged as well.
        if (movedNameTaken) recipientPdf(archive::MovedOutputName, QSize(80, 80));
        recipientPdf(QStringLiteral("P0000123_0001.pdf"));

        const archive::MergeResult result = archive::MergeRecipientPdfs(output, QStringLiteral("P0000123"));
        QVERIFY2(result.ok(), qPrintable(result.message));
        const PdfInfo info = pdfInfo(output);
        // The pages are the old output and the recipient's page, plus the 80x80 PDF under the
        // moved name when that name was taken.
        QCOMPARE(info.pages, movedNameTaken ? 3 : 2);
        // The old content comes first: its page is 100 x 100 pixels, 76 x 75 points.
        QCOMPARE(info.firstPageSize, QStringLiteral("76 x 75"));
        // The recipient folder ends empty in both rows.
        QCOMPARE(archive::recipientEntries(), QStringList());
    }

    void failedMergeKeepsTheRecipientFolder_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("status");
        // "exit 3" fails through its status, while "exit 0" succeeds but writes no output, which
        // also counts as failed.
        QTest::newRow("ends with an error")
            << QByteArray("exit 3") << int(archive::MergeResult::Status::Failed);
        QTest::newRow("writes no output")
            << QByteArray("exit 0") << int(archive::MergeResult::Status::Failed);
        // No script and a PATH with no pdftk, so the program cannot be started at all.
        QTest::newRow("cannot be started") << QByteArray() << int(archive::MergeResult::Status::NotStarted);
    }
    void failedMergeKeepsTheRecipientFolder() {
        QFETCH(QByteArray, script);
        QFETCH(int, status);
        // PATH is saved so it can be restored right after the merge, before any check can end the
        // test.
        const QByteArray path = qgetenv("PATH");
        // An empty script means no program is written under the preferred path, so PATH alone
        // decides.
        if (script.isEmpty())
            qputenv("PATH", native(QStringLiteral("C:\\nowhere")).toUtf8()); // no pdftk anywhere
        else
            fakePdftk(script);
        recipientPdf(QStringLiteral("P0000123_0001.pdf"));
        recipientPdf(QStringLiteral("P0000123_0002.pdf"));
        const QString output = QStringLiteral("C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\saida.pdf");
        const archive::MergeResult result = archive::MergeRecipientPdfs(output, QStringLiteral("P0000123"));
        qputenv("PATH", path);
        QCOMPARE(int(result.status), status);
        QVERIFY(!result.message.isEmpty());
        // Both inputs stay in the recipient folder, and no output appears.
        QCOMPARE(archive::recipientEntries(), (QStringList{"P0000123_0001.pdf", "P0000123_0002.pdf"}));
        QVERIFY(!platform::fileExists(output));
    }
};

QTEST_GUILESS_MAIN(TestRecipient)
#include "tst_recipient.moc"
