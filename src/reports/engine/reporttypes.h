#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The settings and flag values of the text report engine TRelTexto.
namespace reports {

// Line spacing: six or eight lines per inch.
enum class Lpp { Seis, Oito };

// Character pitches, in characters per inch.
enum class Pitch { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp };

// Default style of the report (FonteEstiloPadrao), a set of these bits.
enum StyleBit : int { Snegrito = 1, Sitalico = 2, Ssublinhado = 4 };

// Font flags of a text, as the report code passes them to ImpF (a set of eight).
enum FontFlag : int {
    Negrito = 1,
    Italico = 2,
    Sublinhado = 4,
    Expandido = 8,
    Normal10 = 16,
    Comprimir12 = 32,
    Comprimir17 = 64,
    Comprimir20 = 128,
};

// Printer models: the control-code tables of the text routes, or graphics printing.
enum class Model { Epson, Rima, HP, Grafico, Personalizado, Bobina };

// How the text routes print accented letters.
enum class AccentMode { Transliterate, SemAcento };

// State of a preview toolbar button.
enum class ButtonState { Ativo, Inativo, Invisivel };

// Which pages of the selection are printed.
enum class OddEven { Todas, Impares, Pares };

enum class Orientation { Portrait, Landscape };

// Paper margins of graphics printing, in millimetres.
struct Margins {
    double Left = 10, Right = 10, Top = 10, Bottom = 10;
};

// Control codes of the Personalizado model, each as decimal byte values separated by blanks.
struct CustomPrinterCodes {
    QString NomeImpressora = QStringLiteral("Modelo Personalizado - (Epson)");
    QString AvancaOitavos = QStringLiteral("27 48");
    QString AvancaSextos = QStringLiteral("27 50");
    QString SaltoPagina = QStringLiteral("12");
    QString TamanhoPagina = QStringLiteral("27 67 66");
    QString Negrito = QStringLiteral("27 69");
    QString Italico = QStringLiteral("27 52");
    QString Sublinhado = QStringLiteral("27 45 49");
    QString Expandido = QStringLiteral("27 14");
    QString Normal10 = QStringLiteral("18 27 80");
    QString Comprimir12 = QStringLiteral("18 27 77");
    QString Comprimir17 = QStringLiteral("27 80 27 15");
    QString Comprimir20 = QStringLiteral("27 77 27 15");
    QString Reset = QStringLiteral("27 80 18 20 27 53 27 70 27 45 48");
    QString Inicializar = QStringLiteral("27 64");
};

// Zoom values of the preview besides a percentage.
constexpr int ZoomFitWidth = -1;
constexpr int ZoomWholePage = -2;

struct PreviewOptions {
    bool Preview = true;                                  // Fechar shows the preview instead of printing
    QString CaptionPreview = QStringLiteral("Visualiza"); // preview window title
    int PreviewZoom = ZoomFitWidth; // initial zoom: percentage, ZoomFitWidth or ZoomWholePage
    bool PaginaZebrada = true;      // odd lines on a light green band
    bool Remalina = true;           // continuous paper with tractor-feed holes
    QColor CorPapelPreview = Qt::white;
    QColor CorLetraPreview = Qt::black;
    ButtonState BotaoSetup = ButtonState::Ativo;
    ButtonState BotaoImprimir = ButtonState::Ativo;
    ButtonState BotaoGravar = ButtonState::Ativo;
    ButtonState BotaoLer = ButtonState::Ativo;
    ButtonState BotaoProcurar = ButtonState::Ativo;
};

// The model names of the preview's status bar.
QString modelStatusName(Model model);
// Lower-case keys used on command lines: "epson", "rima", "hp", "grafico", "personalizado", "bobina".
QString modelKey(Model model);
bool modelFromKey(const QString& key, Model& model);

} // namespace reports
