/*
 * Maps each printer model to its status-bar name and its command-line key through the single Names
 * table. A model without a row gives an empty string from either lookup.
 */
#include "reports/engine/reporttypes.h"

#include <array>

namespace reports {

namespace {

struct ModelNames {
    Model model;
    const char* status;
    const char* key;
};

constexpr std::array<ModelNames, 6> Names{{
    {Model::Epson, "Epson", "epson"},
    {Model::Rima, "Rima/Emila", "rima"},
    {Model::HP, "HP", "hp"},
    {Model::Grafico, "Grafico", "grafico"},
    {Model::Personalizado, "Personalizado", "personalizado"},
    {Model::Bobina, "Bobina", "bobina"},
}};

} // namespace

QString modelStatusName(Model model) {
    for (const ModelNames& names : Names)
        if (names.model == model) return QString::fromLatin1(names.status);
    return {};
}

QString modelKey(Model model) {
    for (const ModelNames& names : Names)
        if (names.model == model) return QString::fromLatin1(names.key);
    return {};
}

// The key is trimmed and compared without regard to case, so " HP " gives Model::HP. When nothing
// matches, `model` is left untouched and the result is false.
bool modelFromKey(const QString& key, Model& model) {
    for (const ModelNames& names : Names)
        if (key.trimmed().compare(QLatin1String(names.key), Qt::CaseInsensitive) == 0) {
            model = names.model;
            return true;
        }
    return false;
}

} // namespace reports
