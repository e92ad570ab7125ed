/*
 * Builds a month of synthetic SIM files in memory and writes them to disk. simSampleFiles returns
 * each file as a name and its lines, each name being a two-letter prefix, the year and month, and
 * an extension. The NE, CP and NP lines come from the loop index cycling through small fixed
 * tables, so commitments, payment means and payments refer to one another. The other files are
 * fixed lines dated within the month. writeSimSamples encodes each line as Windows-1252 with CR
 * LF, writes the files one at a time, and stops at the first failure with a Failure exception.
 */
#include "zelged-admin/simsamples.h"

#include "platform/cp1252.h"
#include "platform/winpath.h"
#include "zelged-admin/console.h"

#include <QFile>
#include <QMap>

namespace admin {

namespace {

using Fields = QMap<int, QString>;

// One comma-separated line of `count` fields; a text holding a comma is quoted.
QString line(const Fields& fields, int count) {
    // Fields are numbered from 1 to count: a missing number gives an empty field and a number
    // above count is dropped. For example, {1:"UG", 3:"x"} with count 4 gives "UG,,x,".
    QStringList out;
    out.reserve(count);
    for (int n = 1; n <= count; ++n) {
        const QString v = fields.value(n);
        out << (v.contains(QLatin1Char(',')) ? QLatin1Char('"') + v + QLatin1Char('"') : v);
    }
    return out.join(QLatin1Char(','));
}

// Pads with zeros but never cuts: digits(7, 2) is "07", and digits(123, 2) stays "123".
QString digits(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

struct Unit {
    const char* code;
    const char* budget;
    const char* name;
};
// Cycled by index modulo kUnitCount; code fills fields 4 and 5 of the units file and budget fills
// field 6.
const Unit kUnits[] = {{"02", "01", "Secretaria de Administração"},
                       {"03", "01", "Secretaria de Educação"},
                       {"04", "01", "Secretaria de Saúde"},
                       {"05", "01", "Secretaria de Obras e Serviços Urbanos"}};
constexpr int kUnitCount = int(std::size(kUnits));

struct Creditor {
    const char* document;
    const char* name;
};
// Cycled by index; document goes to field 31 and name to field 32 of each NE line.
const Creditor kCreditors[] = {{"12345678000190", "Papelaria Central Ltda"},
                               {"23456789000101", "Construtora Boa Obra S.A."},
                               {"34567890000112", "Distribuidora de Medicamentos Saúde Já"},
                               {"45678901000123", "Auto Posto Estrada Nova"},
                               {"56789012000134", "Maria José da Conceição"},
                               {"67890123000145", "Companhia de Energia Elétrica"}};
constexpr int kCreditorCount = int(std::size(kCreditors));

// Indexed with kCreditorCount, which stays in range only because both tables have six entries.
const char* const kPurposes[] = {"Aquisição de material de expediente",
                                 "Execução de obras de pavimentação",
                                 "Aquisição de medicamentos, conforme pedido",
                                 "Combustível para a frota",
                                 "Serviços de limpeza",
                                 "Fornecimento de energia elétrica"};

// The integer part runs from 100 to 9099 and the cents from (i*13) mod 100: i = 1 gives "137.13",
// i = 2 gives "174.26".
QString amount(int i) {
    return QStringLiteral("%1.%2").arg(100 + (i * 37) % 9000).arg(digits((i * 13) % 100, 2));
}

} // namespace

QList<QPair<QString, QStringList>> simSampleFiles(const SimSampleMonth& m) {
    // Year "2024" and month "03" give "202403", so date(i) is "202403" plus a day from 01 to 28:
    // date(1) is "20240302" and date(28) wraps to "20240301".
    const QString ym = m.year + m.month;
    auto date = [&](int i) { return ym + digits(1 + i % 28, 2); };
    QList<QPair<QString, QStringList>> files;

    // The units file is produced for every month, with one line per table entry dated 1 January of
    // the year.
    QStringList units;
    for (const Unit& u : kUnits)
        units << line({{1, "UG"},
                       {2, "1"},
                       {3, m.year + "0101"},
                       {4, u.code},
                       {5, u.code},
                       {6, u.budget},
                       {9, QString::fromUtf8(u.name)}},
                      9);
    files.append({QStringLiteral("UG") + ym + QStringLiteral(".BAS"), units});

    QStringList ne;
    ne.reserve(m.commitments);
    // Commitment i takes unit i mod 4 and creditor i mod 6, and its eight-digit number goes in
    // field 7.
    for (int i = 1; i <= m.commitments; ++i) {
        const Unit& u = kUnits[i % kUnitCount];
        const Creditor& c = kCreditors[i % kCreditorCount];
        ne << line({{1, "NE"},
                    {2, "1"},
                    {3, date(i)},
                    {4, u.code},
                    {5, u.budget},
                    {7, digits(i, 8)},
                    {9, "04"},
                    {10, "122"},
                    {11, "0002"},
                    {12, "2.00" + QString::number(1 + i % 9)},
                    {13, "339030"},
                    {15, "33903000"},
                    {20, QString::fromUtf8(kPurposes[i % kCreditorCount]) + QStringLiteral(" nº ") +
                             QString::number(i)},
                    {31, QString::fromLatin1(c.document)},
                    {32, QString::fromUtf8(c.name)}},
                   32);
    }
    files.append({QStringLiteral("NE") + ym + QStringLiteral(".DCD"), ne});

    // Payment i pays commitment i (cycling when there are more payments), through the cheque of its
    // payment means.
    QStringList cp, np;
    cp.reserve(m.payments);
    np.reserve(m.payments);
    for (int i = 1; i <= m.payments; ++i) {
        // Payments beyond the commitment count cycle back: with 12 commitments, payment 13 pays
        // commitment 1. With zero commitments the index itself is used, which avoids a modulo by
        // zero.
        const int commitment = m.commitments > 0 ? 1 + (i - 1) % m.commitments : i;
        // The unit is taken from the commitment number the same way the NE loop takes it, so an NP
        // line and its NE line share a unit.
        const Unit& u = kUnits[commitment % kUnitCount];
        // This six-digit number appears in CP field 9 and NP fields 9 and 11, which links each
        // payment to its payment means.
        const QString process = digits(i, 6);
        cp << line({{1, "CP"},
                    {2, "1"},
                    {3, date(i)},
                    {4, u.code},
                    {5, u.budget},
                    {9, process},
                    {10, "0001"},
                    {11, "001234"},
                    {12, "12345-" + QString::number(i % 10)},
                    {13, digits(i % 1000000, 6)},
                    {16, amount(i)}},
                   16);
        // Field 7 carries the commitment number in the same eight-digit form as NE field 7.
        np << line({{1, "NP"},
                    {2, "1"},
                    {3, date(i)},
                    {4, u.code},
                    {5, u.budget},
                    {7, digits(commitment, 8)},
                    {9, process},
                    {11, process},
                    {12, date(i)},
                    {13, amount(i)}},
                   13);
    }
    files.append({QStringLiteral("CP") + ym + QStringLiteral(".DCD"), cp});
    files.append({QStringLiteral("NP") + ym + QStringLiteral(".DCD"), np});
    // Without the other files the month has four: UG, NE, CP and NP.
    if (!m.others) return files;

    // These are fixed lines, the same whatever the counts; date(4) falls on day 05 and date(9) on
    // day 10.
    files.append({QStringLiteral("TR") + ym + QStringLiteral(".DCR"),
                  {line({{1, "TR"},
                         {2, "1"},
                         {3, date(4)},
                         {4, "02"},
                         {5, "01"},
                         {6, "1112.02.00"},
                         {9, "000901"},
                         {10, date(4)},
                         {12, "15320.40"},
                         {13, "IPTU do mês"},
                         {16, "Imposto Predial e Territorial Urbano"}},
                        16),
                   line({{1, "TR"},
                         {2, "1"},
                         {3, date(9)},
                         {4, "02"},
                         {5, "01"},
                         {6, "1721.01.02"},
                         {9, "000902"},
                         {10, date(9)},
                         {12, "248900.00"},
                         {13, "Cota do FPM, 1º decêndio"},
                         {16, "Fundo de Participação dos Municípios"}},
                        16)}});
    files.append({QStringLiteral("TX") + ym + QStringLiteral(".DCR"),
                  {line({{1, "TX"},
                         {2, "1"},
                         {3, date(12)},
                         {4, "03"},
                         {5, "01"},
                         {7, "000951"},
                         {8, date(12)},
                         {10, "530.00"},
                         {11, "Retenção de ISS"},
                         {14, "Retenções de terceiros"}},
                        14)}});
    files.append({QStringLiteral("XD") + ym + QStringLiteral(".DCD"),
                  {line({{1, "XD"},
                         {2, "1"},
                         {3, date(20)},
                         {4, "02"},
                         {5, "01"},
                         {7, "0001"},
                         {8, "001234"},
                         {9, "98765"},
                         {10, "111222"},
                         {12, "000801"},
                         {13, date(20)},
                         {14, "3200.00"},
                         {17, "Repasse à Câmara Municipal"}},
                        17)}});
    // LI, LT and DL use the same two procurement numbers in field 4, the year plus ".001/01" and
    // ".002", so the three files describe the same procurements.
    files.append({QStringLiteral("LI") + ym + QStringLiteral(".LCO"),
                  {line({{1, "LI"},
                         {2, "1"},
                         {3, date(2)},
                         {4, m.year + ".001/01"},
                         {6, "Pregão presencial de material escolar"},
                         {20, "48000.00"}},
                        20),
                   line({{1, "LI"},
                         {2, "1"},
                         {3, date(3)},
                         {4, m.year + ".002"},
                         {6, "Tomada de preços"},
                         {20, "125000.00"}},
                        20)}});
    files.append(
        {QStringLiteral("LT") + ym + QStringLiteral(".LCO"),
         {line({{1, "LT"},
                {2, "1"},
                {3, date(2)},
                {4, m.year + ".001/01"},
                {7, "Aquisição de material escolar"}},
               7),
          line({{1, "LT"}, {2, "1"}, {3, date(3)}, {4, m.year + ".002"}, {7, "Reforma da praça central"}},
               7)}});
    files.append({QStringLiteral("DL") + ym + QStringLiteral(".LCO"),
                  {line({{1, "DL"},
                         {2, "1"},
                         {3, date(2)},
                         {4, m.year + ".001/01"},
                         {6, "03"},
                         {7, "01"},
                         {8, "12"},
                         {9, "361"},
                         {10, "0001"},
                         {11, "2001"},
                         {12, "0001"},
                         {14, "33903000"}},
                        14),
                   line({{1, "DL"},
                         {2, "1"},
                         {3, date(3)},
                         {4, m.year + ".002"},
                         {6, "05"},
                         {7, "01"},
                         {8, "15"},
                         {9, "451"},
                         {10, "0003"},
                         {11, "1003"},
                         {12, "0003"},
                         {14, "44905100"}},
                        14)}});
    return files;
}

QStringList writeSimSamples(const QString& windowsFolder, const SimSampleMonth& month, bool overwrite) {
    // The folder is made first; if that fails, no file is attempted.
    if (!platform::makePath(windowsFolder))
        throw Failure(QStringLiteral("Não foi possível criar a pasta %1 (%2).")
                          .arg(windowsFolder, platform::nativePath(windowsFolder)));
    QStringList written;
    // Files are written in the order simSampleFiles lists them; a failure partway leaves the
    // earlier files in place.
    for (const auto& [name, lines] : simSampleFiles(month)) {
        const QString path = platform::joinPath(windowsFolder, name);
        // A skipped existing file is also left out of the returned names.
        if (!overwrite && platform::fileExists(path)) continue;
        QByteArray bytes;
        for (const QString& text : lines) {
            QByteArray encoded;
            QString fault;
            // The whole file is encoded before it is opened, so a character Windows-1252 cannot
            // hold throws without truncating an existing file.
            if (!platform::cp1252::encode(text, encoded, &fault))
                throw Failure(QStringLiteral("Arquivo %1: %2").arg(name, fault));
            bytes += encoded;
            // CR LF ends every line, the last one included.
            bytes += "\r\n";
        }
        QFile file(platform::nativePath(path));
        // Opening with truncation, a complete write and the flush must all succeed; any failure
        // throws with the native path and Qt's error text.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush())
            throw Failure(QStringLiteral("Não foi possível gravar o arquivo %1 (%2): %3")
                              .arg(path, file.fileName(), file.errorString()));
        written << name;
    }
    return written;
}

} // namespace admin
