/*
 * Turns the admin tool's argument list into one action and an exit code. runCommandLine picks a
 * command by the first argument and passes the remaining arguments to that command's handler. Each
 * handler runs parseOptions against its own option table, and a help request there wins over
 * everything else. Otherwise the handler adds its own checks for required and mutually exclusive
 * options to the parser's faults. If any fault is found, refuse prints all of them and returns
 * Refused without running anything. Only a clean parse fills the command's options struct and
 * calls its runner, whose result becomes the process exit code.
 */
#include "zelged-admin/commandline.h"

#include "zelged-admin/databasesconf.h"
#include "zelged-admin/democommand.h"
#include "zelged-admin/exportcommand.h"
#include "zelged-admin/importcommand.h"
#include "zelged-admin/initcommand.h"
#include "zelged-admin/monthcommand.h"
#include "zelged-admin/reportcommand.h"
#include "zelged-admin/scancommand.h"

#include <QMap>
#include <QSet>

namespace admin {

namespace {

// One row of a command's option table: the name without the leading "--", and whether the option
// expects a value (false makes it a flag).
struct OptionDef {
    QString name;
    bool takesValue;
};

// Result of parseOptions: value options go to values and flag options go to flags, both keyed by
// bare name. Every problem is appended to faults, so one run can report several at once. help is
// set when -h or --help appears anywhere, even alongside faults.
struct ParsedOptions {
    // When a value option repeats, QMap::insert keeps the last value given, and parseOptions also
    // records the repeat as a fault.
    QMap<QString, QString> values;
    // A set, so a repeated flag is simply absorbed; unlike repeated value options, it produces no
    // fault.
    QSet<QString> flags;
    QStringList faults;
    bool help = false;
};

// Only exact matches count: "--help=x" is not help, and it ends up as the fault "Opção
// desconhecida: --help", because no command lists help in its table.
bool isHelp(const QString& argument) {
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

// "--name value" and "--name=value"; a value may be empty but may not look like another option.
ParsedOptions parseOptions(const QStringList& arguments, const QList<OptionDef>& known) {
    // Single left-to-right pass that never stops early. Each argument is either help, a known
    // flag, a known value option (inline or taking the next argument), or a fault. Because parsing
    // continues past problems, the user sees every fault at once instead of fixing them one by
    // one.
    ParsedOptions parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Help does not end the scan. Later faults are still gathered, but every caller checks
        // help before faults, so "--bogus --help" prints help and succeeds.
        if (isHelp(argument)) {
            parsed.help = true;
            continue;
        }
        // Anything not starting with "--" is rejected, including single-dash forms other than -h
        // and stray positional words. For example, "--month 03/2024 extra" yields a fault for
        // "extra".
        if (!argument.startsWith(QLatin1String("--"))) {
            parsed.faults << QStringLiteral("Argumento inesperado: \"%1\".").arg(argument);
            continue;
        }
        // Splits at the first '=' only, so "--folder=a=b" gives name "folder" and value "a=b".
        // "--name=" gives an empty inline value that still counts as given.
        QString name = argument.mid(2);
        QString value;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool inlineValue = equals >= 0;
        if (inlineValue) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        // Linear, case-sensitive lookup of the bare name in the command's table; "--Month" is
        // unknown.
        const auto option =
            std::find_if(known.begin(), known.end(), [&](const OptionDef& s) { return s.name == name; });
        if (option == known.end()) {
            parsed.faults << QStringLiteral("Opção desconhecida: --%1.").arg(name);
            continue;
        }
        // A flag given an inline value, as in "--pdf=yes", is reported as a fault, but the flag is
        // still recorded.
        if (!option->takesValue) {
            if (inlineValue) parsed.faults << QStringLiteral("A opção --%1 não leva valor.").arg(name);
            parsed.flags.insert(name);
            continue;
        }
        // Without '=', the value must be the next argument, and that argument must not begin with
        // "--". So a value such as "--x" can only be passed inline ("--password=--x"). A
        // single-dash word such as "-h" is taken as a value here, not as help.
        if (!inlineValue) {
            // On this fault the next argument is not consumed. It is parsed on the next round as
            // an option of its own.
            if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--"))) {
                parsed.faults << QStringLiteral("Falta o valor da opção --%1.").arg(name);
                continue;
            }
            // Pre-increment skips the consumed value so the loop does not parse it again as an
            // argument.
            value = arguments.at(++i);
        }
        // The fault is recorded but the insert still happens, so the later value replaces the
        // earlier one.
        if (parsed.values.contains(name)) parsed.faults << QStringLiteral("Opção repetida: --%1.").arg(name);
        parsed.values.insert(name, value);
    }
    return parsed;
}

// Writes each fault, then a fixed hint pointing to --help, all through console.error. Returns
// Refused, the exit code meaning nothing was done.
int refuse(const QStringList& faults, const Console& console) {
    for (const QString& fault : faults)
        console.error(fault);
    console.error(QStringLiteral("Nada foi feito. Veja: zelged-admin --help"));
    return int(ExitCode::Refused);
}

// No option is checked as required here. An absent --entity, --name, --year or --server reaches
// runInit as an empty QString, because QMap::value returns a default-constructed value for missing
// keys.
int runInitCommand(const QStringList& arguments, const Console& console) {
    const ParsedOptions parsed = parseOptions(arguments, {{QStringLiteral("entity"), true},
                                                          {QStringLiteral("name"), true},
                                                          {QStringLiteral("year"), true},
                                                          {QStringLiteral("server"), true},
                                                          {QStringLiteral("databases-conf"), true},
                                                          {QStringLiteral("server-alias"), false}});
    // Checked before any fault, so help is shown and Ok returned even when other arguments were
    // invalid.
    if (parsed.help) {
        console.info(helpText());
        return int(ExitCode::Ok);
    }
    QStringList faults = parsed.faults;
    // --server-alias is a flag that selects kServerDatabasesConf as the target. Giving an explicit
    // file as well is ambiguous, so the pair is refused.
    const bool serverAlias = parsed.flags.contains(QStringLiteral("server-alias"));
    if (serverAlias && parsed.values.contains(QStringLiteral("databases-conf")))
        faults << QStringLiteral("Use --server-alias ou --databases-conf, não os dois.");
    // An explicit but empty or whitespace-only path, such as "--databases-conf=", is refused.
    // Omitting the option entirely passes this check.
    if (parsed.values.contains(QStringLiteral("databases-conf")) &&
        parsed.values.value(QStringLiteral("databases-conf")).trimmed().isEmpty())
        faults << QStringLiteral("Falta o caminho do databases.conf em --databases-conf.");
    if (!faults.isEmpty()) return refuse(faults, console);

    InitOptions options;
    options.entity = parsed.values.value(QStringLiteral("entity"));
    options.name = parsed.values.value(QStringLiteral("name"));
    options.year = parsed.values.value(QStringLiteral("year"));
    options.server = parsed.values.value(QStringLiteral("server"));
    // The flag wins by substituting kServerDatabasesConf. Otherwise the given path is used, or an
    // empty string when neither option was given.
    options.databasesConf =
        serverAlias ? kServerDatabasesConf : parsed.values.value(QStringLiteral("databases-conf"));
    // runInit returns a result object rather than a bare code; only its code field becomes the
    // exit status here.
    return int(runInit(options, console).code);
}

// The only option is a flag, so any value option or positional word makes a fault and the demo is
// refused.
int runDemoCommand(const QStringList& arguments, const Console& console) {
    const ParsedOptions parsed = parseOptions(arguments, {{QStringLiteral("if-missing"), false}});
    if (parsed.help) {
        console.info(helpText());
        return int(ExitCode::Ok);
    }
    // No help was requested here, so parser faults alone decide the refusal.
    if (!parsed.faults.isEmpty()) return refuse(parsed.faults, console);
    DemoOptions options;
    options.ifMissing = parsed.flags.contains(QStringLiteral("if-missing"));
    return int(runDemo(options, console));
}

// --month and --folder are required. The two answers to the tool's password prompts are optional.
int runImportCommand(const QStringList& arguments, const Console& console) {
    const ParsedOptions parsed = parseOptions(arguments, {{QStringLiteral("month"), true},
                                                          {QStringLiteral("folder"), true},
                                                          {QStringLiteral("password"), true},
                                                          {QStringLiteral("erase-password"), true}});
    if (parsed.help) {
        console.info(helpText());
        return int(ExitCode::Ok);
    }
    QStringList faults = parsed.faults;
    if (!parsed.values.contains(QStringLiteral("month"))) faults << QStringLiteral("Falta a opção --month.");
    if (!parsed.values.contains(QStringLiteral("folder")))
        faults << QStringLiteral("Falta a opção --folder.");
    if (!faults.isEmpty()) return refuse(faults, console);
    ImportOptions options;
    options.month = parsed.values.value(QStringLiteral("month"));
    options.folder = parsed.values.value(QStringLiteral("folder"));
    // Password fields are assigned only when their option appeared, so absent ones keep
    // ImportOptions' initial values. An explicit "--password=" still assigns an empty string.
    if (parsed.values.contains(QStringLiteral("password")))
        options.password = parsed.values.value(QStringLiteral("password"));
    if (parsed.values.contains(QStringLiteral("erase-password")))
        options.erasePassword = parsed.values.value(QStringLiteral("erase-password"));
    return int(runImport(options, console));
}

// --month, --unit and --process are required. --device, --source and --after-page are optional.
int runScanCommand(const QStringList& arguments, const Console& console) {
    const ParsedOptions parsed = parseOptions(arguments, {{QStringLiteral("month"), true},
                                                          {QStringLiteral("unit"), true},
                                                          {QStringLiteral("process"), true},
                                                          {QStringLiteral("device"), true},
                                                          {QStringLiteral("source"), true},
                                                          {QStringLiteral("after-page"), true}});
    if (parsed.help) {
        console.info(helpText());
        return int(ExitCode::Ok);
    }
    QStringList faults = parsed.faults;
    // Each missing required option adds its own fault, so omitting two of them reports both, e.g.
    // "Falta a opção --unit." and "Falta a opção --process.".
    for (const char* required : {"month", "unit", "process"})
        if (!parsed.values.contains(QLatin1String(required)))
            faults << QStringLiteral("Falta a opção --%1.").arg(QLatin1String(required));
    if (!faults.isEmpty()) return refuse(faults, console);
    ScanOptions options;
    options.month = parsed.values.value(QStringLiteral("month"));
    options.unit = parsed.values.value(QStringLiteral("unit"));
    options.process = parsed.values.value(QStringLiteral("process"));
    // device and source are copied unconditionally and become empty strings when absent, while
    // afterPage is assigned only when given.
    options.device = parsed.values.value(QStringLiteral("device"));
    options.source = parsed.values.value(QStringLiteral("source"));
    if (parsed.values.contains(QStringLiteral("after-page")))
        options.afterPage = parsed.values.value(QStringLiteral("after-page"));
    return int(runScan(options, console));
}

// --month, --unit, --process and --to are required; --pdf is a flag and --merge takes a file name.
int runExportCommand(const QStringList& arguments, const Console& console) {
    const ParsedOptions parsed = parseOptions(arguments, {{QStringLiteral("month"), true},
                                                          {QStringLiteral("unit"), true},
                                                          {QStringLiteral("process"), true},
                                                          {QStringLiteral("to"), true},
                                                          {QStringLiteral("pdf"), false},
                                                          {QStringLiteral("merge"), true}});
    if (parsed.help) {
        console.info(helpText());
        return int(ExitCode::Ok);
    }
    QStringList faults = parsed.faults;
    for (const char* required : {"month", "unit", "process", "to"})
        if (!parsed.values.contains(QLatin1String(required)))
            faults << QStringLiteral("Falta a opção --%1.").arg(QLatin1String(required));
    if (!faults.isEmpty()) return refuse(faults, console);
    ExportOptions options;
    options.month = parsed.values.value(QStringLiteral("month"));
    options.unit = parsed.values.value(QStringLiteral("unit"));
    options.process = parsed.values.value(QStringLiteral("process"));
    options.to = parsed.values.value(QStringLiteral("to"));
    // A flag, so it is true only when "--pdf" appeared, without a value.
    options.pdf = parsed.flags.contains(QStringLiteral("pdf"));
    // merge is assigned only when present, leaving ExportOptions' initial value otherwise.
    if (parsed.values.contains(QStringLiteral("merge")))
        options.merge = parsed.values.value(QStringLiteral("merge"));
    return int(runExport(options, console));
}

// The month command selects one action by which option is present: --list is a flag, while --close
// and --open carry the period.
int runMonthCommand(const QStringList& arguments, const Console& console) {
    const ParsedOptions parsed = parseOptions(arguments, {{QStringLiteral("list"), false},
                                                          {QStringLiteral("close"), true},
                                                          {QStringLiteral("open"), true},
                                                          {QStringLiteral("password"), true}});
    if (parsed.help) {
        console.info(helpText());
        return int(ExitCode::Ok);
    }
    QStringList faults = parsed.faults;
    const bool list = parsed.flags.contains(QStringLiteral("list"));
    const bool close = parsed.values.contains(QStringLiteral("close"));
    const bool open = parsed.values.contains(QStringLiteral("open"));
    // Counts the chosen actions so that none or several are both refused. For example, "--list
    // --close 2024" gives 1 + 1 + 0 = 2 and produces the fault.
    if (int(list) + int(close) + int(open) != 1)
        faults << QStringLiteral("Use uma (e só uma) das opções --list, --close PERÍODO e --open PERÍODO.");
    // Reopening needs --password, and --password is refused with any other action. This keeps the
    // password option tied to --open.
    if (open && !parsed.values.contains(QStringLiteral("password")))
        faults << QStringLiteral("Falta a opção --password: reabrir um período pede a senha.");
    if (!open && parsed.values.contains(QStringLiteral("password")))
        faults << QStringLiteral("A opção --password serve só a --open.");
    if (!faults.isEmpty()) return refuse(faults, console);
    MonthOptions options;
    // After the checks above exactly one of list, close and open is true, so falling through to
    // Open means --open was given.
    options.action = list    ? MonthOptions::Action::List
                     : close ? MonthOptions::Action::Close
                             : MonthOptions::Action::Open;
    // For List, neither key exists in the list case, so the "open" lookup yields an empty period.
    // Surrounding whitespace is trimmed, so " 03/2024" becomes "03/2024".
    options.period = parsed.values.value(close ? QStringLiteral("close") : QStringLiteral("open")).trimmed();
    if (open) options.password = parsed.values.value(QStringLiteral("password"));
    return int(runMonth(options, console));
}

// Only --kind is required; --month, --to, --printer and --model are optional.
int runReportCommand(const QStringList& arguments, const Console& console) {
    const ParsedOptions parsed = parseOptions(arguments, {{QStringLiteral("kind"), true},
                                                          {QStringLiteral("month"), true},
                                                          {QStringLiteral("to"), true},
                                                          {QStringLiteral("printer"), true},
                                                          {QStringLiteral("model"), true}});
    if (parsed.help) {
        console.info(helpText());
        return int(ExitCode::Ok);
    }
    QStringList faults = parsed.faults;
    if (!parsed.values.contains(QStringLiteral("kind"))) faults << QStringLiteral("Falta a opção --kind.");
    if (!faults.isEmpty()) return refuse(faults, console);
    ReportOptions options;
    options.kind = parsed.values.value(QStringLiteral("kind"));
    // A small table pairing each optional option name with a pointer to its ReportOptions field.
    // Only options actually given overwrite their field, so the rest keep the struct's initial
    // values.
    for (const auto& [name, value] : {std::pair{"month", &options.month}, std::pair{"to", &options.to},
                                      std::pair{"printer", &options.printer}, std::pair{"model", &options.model}})
        if (parsed.values.contains(QLatin1String(name))) *value = parsed.values.value(QLatin1String(name));
    return int(runReport(options, console));
}

} // namespace

// The single usage text for every command. It is shown by --help, by the help command, and through
// console.error when no arguments are given at all.
QString helpText() {
    return QStringLiteral(
        R"(Uso:
  zelged-admin init --entity CÓDIGO --name NOME --year ANO [--server HOST]
                    [--server-alias | --databases-conf ARQUIVO]
  zelged-admin demo [--if-missing]
  zelged-admin import --month MM/AAAA --folder PASTA [--password TEXTO] [--erase-password TEXTO]
  zelged-admin scan --month MM/AAAA --unit N --process CÓDIGO [--device NOME] [--source NOME]
                    [--after-page N]
  zelged-admin export --month MM/AAAA --unit N --process CÓDIGO --to PASTA [--pdf] [--merge ARQUIVO]
  zelged-admin month --list | --close PERÍODO | --open PERÍODO --password SENHA
  zelged-admin report --kind resumo|nao-escaneados|escaneados [--month M]
                      (--to ARQUIVO | --printer FILA) [--model MODELO]
  zelged-admin --help

Prepara esta estação do ZELGED. Os caminhos seguem a forma do Windows; o drive C: é a pasta indicada
pela variável ZELGED_DRIVE_C (padrão: ~/.local/share/zelged/drive_c), como no programa.

init  Prepara uma entidade e um exercício:
      - as pastas C:\zelGed\base, C:\ZELGED\<entidade>\<ano>\DADOS e C:\ZELGED\Base e o marcador
        C:\ZELGED\zelGed.exe (pelo qual as estações reconhecem a pasta compartilhada do servidor);
      - o banco do exercício C:\ZELGED\<entidade>\<ano>\DADOS\GED.FDB, no esquema atual;
      - a base C:\zelGed\base\base.gdb com a entidade (MUNICIPIO) e o exercício (EXERCICIO).
      Cria só o que falta: nada existente é sobrescrito ou apagado, e repetir o comando é seguro.
      Numa base existente acrescenta a entidade e o exercício quando faltam.
  --entity CÓDIGO        código da entidade: uma letra e três dígitos (ex.: P231)
  --name NOME            nome da entidade (até 50 caracteres)
  --year ANO             exercício com quatro dígitos (ex.: 2024)
  --server HOST          nome ou IP do servidor Firebird que as estações usam (MUNICIPIO.CGC);
                         sem ele, o banco fica nesta máquina
  --server-alias         esta máquina é o servidor Firebird: grava em
                         /etc/firebird/3.0/databases.conf, uma única vez, a linha
                         C:\ZELGED\<entidade>\<ano>\DADOS\GED.FDB = <arquivo nesta máquina>
                         (o servidor roda como usuário firebird: esse arquivo precisa lhe
                         permitir leitura e gravação)
  --databases-conf ARQ   o mesmo que --server-alias, no databases.conf indicado

demo  Cria uma estação de demonstração: entidade P999, "PREFEITURA MUNICIPAL DE DEMONSTRAÇÃO",
      exercício atual. Recusa uma base que já atende outras entidades. Deixa em C:\ZELGED\SIM os
      arquivos SIM de exemplo de janeiro do exercício, prontos para importar (arquivos já existentes
      são mantidos).
  --if-missing           não faz nada quando a estação já tem a base C:\zelGed\base\base.gdb

import  Importa um mês de arquivos do Tribunal de Contas na entidade e no exercício abertos nesta
      estação, como a tela "Importação" -> "Arquivos do Tribunal de Contas": arquivos SIM, ou SAGRES
      para as entidades que os usam, com as mesmas verificações, perguntas e mensagens. Serve a
      administradores e a tarefas agendadas.
  --month MM/AAAA        mês de referência (ex.: 03/2024)
  --folder PASTA         pasta dos arquivos: pasta do Linux ou caminho na forma do Windows
                         (ex.: C:\ZELGED\SIM)
  --password TEXTO       resposta a "Informe sua senha:", pedida quando o mês já foi importado
  --erase-password TEXTO resposta a "Apagar os dados:", pedida em janeiro a algumas entidades
      Uma pergunta sem resposta conta como resposta errada.

scan  Digitaliza as páginas de um documento da entidade e do exercício abertos nesta estação, como
      "F9-Scanear" na tela "Digitalizar": cada página vira <processo>_NNNN.jpg na pasta do documento
      (C:\ZELGED\<entidade>\<ano>\<MM>\<unidade>\<processo>\1, ou a mesma na pasta compartilhada do
      servidor), numerada depois da última página existente. O documento precisa existir no mês e na
      unidade; um exercício bloqueado é recusado ("Mês Bloqueado !"). Mostra a pasta, o scanner e cada
      arquivo gravado (caminho nesta máquina).
  --month MM/AAAA        mês de referência do documento (ex.: 03/2024)
  --unit N               unidade gestora do documento (ex.: 5)
  --process CÓDIGO       código do processo (ex.: P0000001)
  --device NOME          scanner SANE (ex.: test:0; a lista: scanimage -L); sem ela, o indicado em
                         SANE_DEFAULT_DEVICE ou o primeiro da lista (e o primeiro da lista quando o
                         indicado não abre)
  --source NOME          origem do papel, como o scanner a chama (ex.: Flatbed, "Automatic Document
                         Feeder"); sem ela, a que o scanner tiver. A mesa dá uma página; o
                         alimentador, todas as folhas que tiver
  --after-page N         digitaliza de novo a partir da página seguinte a N, substituindo as páginas
                         existentes (--after-page 4 grava 0005 em diante), como Enter na lista de
                         páginas da tela

export  Grava as páginas de um documento da entidade e do exercício abertos nesta estação numa pasta,
      como "Env.Todos->" na tela "Consultar Acervo": cópias dos arquivos de página, ou com --pdf um PDF
      por página (<processo>_NNNN.pdf). As páginas são os arquivos *.jpg da pasta do documento
      (C:\ZELGED\<entidade>\<ano>\<MM>\<unidade>\<processo>\1, ou a mesma na pasta compartilhada do
      servidor), em ordem de nome. Cada arquivo é gravado com um nome temporário e só então recebe o
      nome final, substituindo um arquivo de mesmo nome; os outros arquivos da pasta ficam como estão.
      Mostra cada arquivo gravado (caminho nesta máquina). Um documento sem páginas é recusado.
  --month MM/AAAA        mês de referência do documento (ex.: 03/2024)
  --unit N               unidade gestora do documento (ex.: 5)
  --process CÓDIGO       código do processo (ex.: P0000001)
  --to PASTA             pasta de destino: pasta do Linux ou caminho na forma do Windows
                         (ex.: C:\ZELGED\AUDITORIA); criada quando não existe
  --pdf                  grava um PDF por página em vez de copiar as páginas
  --merge ARQUIVO        une também os PDFs das páginas, em ordem, num único PDF pelo pdftk (só com
                         --pdf); um arquivo existente é substituído só quando a união dá certo

month  Fecha e reabre os períodos do exercício aberto nesta estação, como a tela "Proteger Pastas"
      (coluna "Fechar"), para que o fechamento possa ser agendado ao fim de cada mês. Um período é o
      ano (ex.: 2024) ou um mês do ano (ex.: 03/2024) que exista na tabela EXERCICIO. Com o ano
      fechado, a tela "Digitalizar" e o comando scan recusam os documentos do ano ("Mês Bloqueado !").
  --list                 mostra cada período do ano, em ordem, fechado ou aberto, oculto ou visível
  --close PERÍODO        fecha o período (sem senha); um período já fechado fica como está
  --open PERÍODO         reabre o período; pede --password
  --password SENHA       a senha da reabertura; errada, nada é alterado

report  Faz um dos relatórios do menu "Relatórios" da entidade e do exercício abertos nesta estação,
      sem janelas (para scripts e tarefas agendadas), e o grava num arquivo ou o imprime pelo CUPS.
  --kind TIPO            resumo (Resumo Quantitativo), nao-escaneados (Processos não Escaneados) ou
                         escaneados (Processos Escaneados)
  --month M              só no resumo, a resposta à pergunta "0=Todos ou Nº do Mês" (ex.: 3; 0 = todos)
  --to ARQUIVO           grava o relatório como a opção "Salvar relatório" da visualização; o tipo vem da
                         extensão: .RTX (relatório), .PRN (arquivo para impressão, nos códigos do modelo),
                         .TXT (texto) ou .PDF; a pasta precisa existir. O arquivo só aparece completo; um
                         arquivo de mesmo nome é substituído só então
  --printer FILA         imprime na fila do CUPS (a lista: lpstat -p): modelo gráfico pelo Qt, os demais
                         como trabalho "raw" com os códigos do modelo
  --model MODELO         epson, rima, hp, personalizado, bobina ou grafico, para .PRN e impressão; sem ela,
                         o modelo que o nome da impressora indica (a impressora padrão, para .PRN)

Os bancos são criados com o Firebird embutido (usuário SYSDBA).

Códigos de saída:
  0  concluído, inclusive quando tudo já existia (as mensagens dizem o que foi criado e o que foi mantido)
  1  comando ou valores inválidos, importação, digitalização ou exportação recusada (documento
     inexistente ou sem páginas), período inexistente ou senha errada: nada foi feito
  2  erro durante o trabalho (banco de dados, arquivo, scanner): a mensagem diz qual; o que já estava
     pronto fica. Na digitalização: nenhuma página gravada, ou o scanner falhou no meio (as páginas
     gravadas antes da falha ficam). Na exportação: página ilegível, arquivo que não pôde ser gravado,
     pdftk ausente ou com erro (os arquivos completos ficam; o PDF unificado não é gravado). No
     relatório: banco ilegível, arquivo que não pôde ser gravado, impressão recusada)");
}

// Dispatches on the first argument alone. Everything after it is handed to the chosen command's
// handler, so options placed before the command name are read as the command.
int runCommandLine(const QStringList& arguments, const Console& console) {
    // An empty argument list prints the usage as an error and returns Refused, since no action was
    // chosen.
    if (arguments.isEmpty()) {
        console.error(helpText());
        return int(ExitCode::Refused);
    }
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    // The bare word "help" works only as the command itself. Inside a command it is an unexpected
    // argument.
    if (isHelp(command) || command == QLatin1String("help")) {
        console.info(helpText());
        return int(ExitCode::Ok);
    }
    if (command == QLatin1String("init")) return runInitCommand(rest, console);
    if (command == QLatin1String("demo")) return runDemoCommand(rest, console);
    if (command == QLatin1String("import")) return runImportCommand(rest, console);
    if (command == QLatin1String("scan")) return runScanCommand(rest, console);
    if (command == QLatin1String("export")) return runExportCommand(rest, console);
    if (command == QLatin1String("month")) return runMonthCommand(rest, console);
    if (command == QLatin1String("report")) return runReportCommand(rest, console);
    // Any other first word, including an option like "--month", is refused. The message names it
    // and lists the seven valid commands.
    return refuse({QStringLiteral("Comando desconhecido: \"%1\". Os comandos são init, demo, import, scan, "
                                  "export, month e report.")
                       .arg(command)},
                  console);
}

} // namespace admin
