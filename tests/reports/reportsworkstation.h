#pragma once

// A workstation for the management reports: base and year database of entity P231, 2024, a data module
// with the document connection open, page files and process folders made under drive C: (or a server's
// share), and the text lines of a report as its .TXT file gives them.

#include "data/dados.h"
#include "data/location.h"
#include "platform/winpath.h"
#include "platform/workstation.h"
#include "recordingui.h"
#include "reports/engine/reltexto.h"
#include "testworkstation.h"

#include <QDir>
#include <QFile>

#include <memory>

class ReportsWorkstation {
public:
    ReportsWorkstation() {
        platform::setLocalIpAddressForTesting(QStringLiteral("10.0.0.5"));
        ws.createBase(QStringLiteral("P231"), QStringLiteral("2024"));
        ws.createDocument(QStringLiteral("P231"), QStringLiteral("2024"));
        dados = std::make_unique<TDados>();
        data::EntityRead(*dados);
        dados->SQLConexao.open();
        engine.PortaComunicacao = QStringLiteral("LPT1"); // no default printer looked up
        engine.TitulodoRelatorio = QStringLiteral("Relatório de Clientes com Quebra");
        engine.setUi(&ui);
    }
    ~ReportsWorkstation() {
        dados.reset();
        platform::setLocalIpAddressForTesting(QString());
    }

    QString database() const {
        return TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
    }

    void addUnit(int id, const QString& name) {
        TestWorkstation::exec(
            database(),
            QStringLiteral("INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (?, ?, '2024')"),
            {id, name});
    }
    void addProcess(const QString& process, int unit, const QString& description, double value,
                    const QVariant& document) {
        TestWorkstation::exec(
            database(),
            QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, ID_SUB, REFMES, DESCRICAO, VALOR, "
                           "DOCUMENTO) VALUES (?, ?, 1, '03/2024', ?, ?, ?)"),
            {process, unit, description, value, document});
    }

    // `pages` empty page files <process>_0001.jpg .. in the process folder's "1" (made even for none).
    // `root` is the year folder in Windows form.
    static void addPages(const QString& root, int month, int unit, const QString& process, int pages,
                         const QString& extension = QStringLiteral("jpg")) {
        const QString folder =
            root +
            QStringLiteral("\\%1\\%2\\%3\\1").arg(month, 2, 10, QLatin1Char('0')).arg(unit).arg(process);
        platform::makePath(folder);
        const QString native = platform::nativePath(folder);
        for (int page = 1; page <= pages; ++page) {
            QFile file(
                native +
                QStringLiteral("/%1_%2.%3").arg(process).arg(page, 4, 10, QLatin1Char('0')).arg(extension));
            file.open(QIODevice::WriteOnly);
        }
    }
    static QString localRoot() { return QStringLiteral("C:\\ZELGED\\P231\\2024"); }

    // The report as text lines (right-trimmed, CR LF removed), from the engine's .TXT save.
    QStringList textLines() {
        const QString name = QStringLiteral("C:\\relatorio_%1.TXT").arg(++m_saved);
        if (!engine.Salvar(name, reports::SaveType::Txt)) return {QStringLiteral("<not saved>")};
        QFile file(platform::nativePath(name));
        file.open(QIODevice::ReadOnly);
        QStringList lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            lines << QString::fromLatin1(line).chopped(line.endsWith('\r') ? 1 : 0);
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        // Windows-1252 and Latin-1 agree on every letter these reports print.
        return lines;
    }

    TestWorkstation ws;
    std::unique_ptr<TDados> dados;
    RecordingUi ui;
    reports::TRelTexto engine;

private:
    int m_saved = 0;
};

// A line of text with each part starting at its 1-based column.
inline QString laid(std::initializer_list<std::pair<int, QString>> parts) {
    QString line;
    for (const auto& [column, text] : parts) {
        if (line.size() < column - 1 + text.size())
            line = line.leftJustified(column - 1 + text.size(), QLatin1Char(' '));
        line.replace(column - 1, text.size(), text);
    }
    return line;
}

// A count as the reports print it: right-aligned in 20 characters starting at column 72.
inline std::pair<int, QString> countAt72(const QString& count) {
    return {72, count.rightJustified(20, QLatin1Char(' '))};
}
