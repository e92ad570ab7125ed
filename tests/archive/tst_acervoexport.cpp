/*
 * Each test starts from one document, P0000123, with three JPEG pages of widths 41, 42 and 43, and
 * sometimes from files already in the recipient folder. It then drives the send, send-all, delete,
 * merge and print controls. Checks cover the recipient listing, file bytes, the page counts that
 * the pdfinfo tool reports and the dialog log. Windows-style paths pass through
 * platform::nativePath before any file is touched on the test machine.
 */
#include "acervofixture.h"
#include "platform/winpath.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

using archive::recipientFile;

// The archive screen's export tools on real page files: the recipient folder's send modes, deleting, the
// merge through the real pdftk, and which list "Imprimir" prints.
namespace {

// "C:\\ZELGED\\P231\\2024\\05\\3\\P0000123\\1", the page folder of the one document.
const QString Folder = AcervoFixture::folder("05/2024", 3, "P0000123");

QString native(const QString& windowsPath) {
    return platform::nativePath(windowsPath);
}

void writeFile(const QString& windowsPath, const QByteArray& bytes) {
    // The recipient folder may not exist yet, and QFile::open would fail without it.
    platform::makePath(archive::RecipientFolder);
    QFile f(native(windowsPath));
    // A failure here only returns from this helper, so the calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& windowsPath) {
    QFile f(native(windowsPath));
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pdfPages(const QString& nativeFile) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {nativeFile});
    p.waitForFinished();
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    // -1 when pdfinfo prints no "Pages:" line, for instance when it is missing or the file is not
    // a PDF.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestAcervoExport : public QObject {
    Q_OBJECT

    std::unique_ptr<AcervoFixture> f;

    TF_Acervo& s() { return *f->screen; }

    // The document P0000123 with three pages, shown alone.
    void openOnDocument() {
        f->open();
        // "ACME" matches the creditor "ACME / FILHOS LTDA".
        QTest::keyClicks(s().db_idCre, "ACME");
        QTRY_COMPARE(f->titles(), QStringList{"P0000123"});
        QCOMPARE(s().pageEntries().size(), 3);
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void clickEntry(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

private slots:
    void init() {
        f = std::make_unique<AcervoFixture>();
        f->add({1, 3, 1, "P0000123", "05/2024", "ACME / FILHOS LTDA", 1234.50});
        for (int n = 1; n <= 3; ++n)
            AcervoFixture::page(Folder, QStringLiteral("P0000123_000%1.jpg").arg(n), QSize(40 + n, 60));
    }
    void cleanup() { f.reset(); }

    void sendWalksThePagesInCopyMode() {
        openOnDocument();
        QVERIFY(s().empdf->isEnabled());
        s().empdf->setChecked(false);
        // Merging is available only in PDF mode.
        QVERIFY(!s().Unificar->isEnabled());
        s().selectPage(0);
        click(s().Enviar);
        // Two sends from page 0 copy pages 0 and 1 byte for byte and leave the current row on 2.
        click(s().Enviar);
        QCOMPARE(s().recipientEntries(), (QStringList{"P0000123_0001.jpg", "P0000123_0002.jpg"}));
        QCOMPARE(readFile(recipientFile("P0000123_0002.jpg")), readFile(Folder + "\\P0000123_0002.jpg"));
        QCOMPARE(s().arquivo->currentRow(), 2);
        QVERIFY(s().Enviar->isEnabled());
        // The folder now holds copies: the mode is fixed until it is empty again.
        QVERIFY(!s().empdf->isEnabled());
        // Enter in the page list sends too.
        s().arquivo->setFocus();
        QTest::keyClick(s().arquivo, Qt::Key_Return);
        QCOMPARE(s().recipientEntries().size(), 3);
        QCOMPARE(f->log(), QStringList());
    }

    void sendAllKeepsPdfsAlreadyThere() {
        writeFile(recipientFile("P0000123_0001.pdf"), "kept");
        openOnDocument();
        // The folder's first file is a PDF: PDF mode, fixed.
        QVERIFY(s().empdf->isChecked());
        QVERIFY(!s().empdf->isEnabled());
        QVERIFY(s().Unificar->isEnabled());
        click(s().EnvTodos);
        QCOMPARE(s().recipientEntries(),
                 (QStringList{"P0000123_0001.pdf", "P0000123_0002.pdf", "P0000123_0003.pdf"}));
        // The PDF already there keeps its bytes; only the two missing PDFs are written, one page
        // each.
        QCOMPARE(readFile(recipientFile("P0000123_0001.pdf")), QByteArray("kept"));
        QCOMPARE(pdfPages(native(recipientFile("P0000123_0003.pdf"))), 1);
        QVERIFY(s().arquivo->isEnabled());
        QVERIFY(s().EnvTodos->isEnabled());
    }

    void copiesInTheFolderFixCopyMode() {
        writeFile(recipientFile("P0000123_0001.jpg"), "copy");
        openOnDocument();
        QVERIFY(!s().empdf->isChecked());
        QVERIFY(!s().empdf->isEnabled());
        QVERIFY(!s().Unificar->isEnabled());
    }

    void unreadablePageInPdfMode() {
        QFile page(native(Folder + "\\P0000123_0002.jpg"));
        QVERIFY(page.open(QIODevice::ReadWrite));
        // Cut to 200 bytes so the page no longer decodes as an image.
        page.resize(200); // cut short
        page.close();
        openOnDocument();
        f->dialogs->dialogs.log.clear();
        s().selectPage(1);
        // The log is cleared after loading and after selecting, so the single entry checked next
        // comes from the send.
        f->dialogs->dialogs.log.clear();
        click(s().Enviar);
        QCOMPARE(f->log().size(), 1);
        QVERIFY(f->log().first().contains(QStringLiteral("P0000123_0002.jpg")));
        QCOMPARE(s().recipientEntries(), QStringList());
        QVERIFY(s().Enviar->isEnabled());
    }

    void deleteOneAndAll() {
        writeFile(recipientFile("A.jpg"), "a");
        writeFile(recipientFile("B.pdf"), "b");
        openOnDocument();
        // PDF mode over A.jpg and B.pdf: the loop stays on A.jpg, whose PDF does not exist.
        s().empdf->setChecked(true);
        click(s().exctodos);
        QCOMPARE(s().recipientEntries(), (QStringList{"A.jpg", "B.pdf"}));
        QVERIFY(s().exctodos->isEnabled());
        s().selectRecipient(1);
        // Deleting the selected B.pdf leaves only a copy, which fixes copy mode and disables the
        // mode box.
        click(s().Button2);
        QCOMPARE(s().recipientEntries(), QStringList{"A.jpg"});
        QVERIFY(!s().empdf->isEnabled());
        s().empdf->setChecked(false);
        s().selectRecipient(0);
        click(s().Button2);
        QCOMPARE(s().recipientEntries(), QStringList());
        QVERIFY(s().empdf->isEnabled());
    }

    void mergeThroughPdftk() {
        openOnDocument();
        click(s().EnvTodos);
        const QString output = native(archive::MergeFolder) + QStringLiteral("/UG03 P0000123.pdf");
        // The queued path answers the save dialog, and its title is the one log entry.
        f->dialogs->dialogs.fileAnswers << output;
        QTest::mouseClick(s().Unificar, Qt::LeftButton);
        QCOMPARE(f->log(), QStringList{"saveFile: SALVAR ARQUIVO PDF"});
        QCOMPARE(pdfPages(output), 3);
        QCOMPARE(s().recipientEntries(), QStringList());
        // After a merge the recipient folder is emptied, the merge button pops back up and the
        // mode is free again.
        QVERIFY(!s().Unificar->isChecked());
        QVERIFY(s().empdf->isEnabled());
    }

    void cancelledMergeLeavesTheFolder() {
        openOnDocument();
        click(s().EnvTodos);
        // No answer is queued, so the save dialog returns no file. The recipient folder stays as
        // it is, and the merge folder exists but is empty.
        QTest::mouseClick(s().Unificar, Qt::LeftButton); // no file chosen
        QCOMPARE(s().recipientEntries().size(), 3);
        QVERIFY(!s().Unificar->isChecked());
        QVERIFY(platform::dirExists(archive::MergeFolder));
        QCOMPARE(platform::entryList(archive::MergeFolder, "*.*"), QStringList());
    }

    void printMarks() {
        writeFile(recipientFile("X.pdf"), "x");
        openOnDocument();
        // Nothing marked: nothing printed.
        click(s().btnScanear);
        QCOMPARE(f->printed, QStringList());
        clickEntry(s().arquivo, 0);
        QVERIFY(s().Box1->isChecked());
        click(s().btnScanear);
        // Marking the page list prints every page in it, not only the entry clicked.
        QCOMPARE(f->printed, (QStringList{Folder + "\\P0000123_0001.jpg", Folder + "\\P0000123_0002.jpg",
                                          Folder + "\\P0000123_0003.jpg"}));
        f->printed.clear();
        clickEntry(s().arquivo2, 0);
        QVERIFY(s().Box2->isChecked());
        QVERIFY(!s().Box1->isChecked());
        click(s().btnScanear);
        // Clicking the recipient list moves the mark to Box2 and prints its file.
        QCOMPARE(f->printed, QStringList{recipientFile("X.pdf")});
    }

    void copyAndBrowseOnlyInform() {
        f->open();
        click(s().SpeedButton1);
        QTest::mouseClick(s().DirectoryEdit1, Qt::LeftButton);
        s().arquivo2->setFocus();
        QTest::keyClick(s().arquivo2, Qt::Key_Return);
        // Copying shows an "Em desenvolvimento" notice. The browse control and Enter in the
        // recipient list each log an open-file dialog with an empty answer.
        QCOMPARE(f->log(), (QStringList{"message: Em desenvolvimento", "openFile: ", "openFile: "}));
    }
};

QTEST_MAIN(TestAcervoExport)
#include "tst_acervoexport.moc"
