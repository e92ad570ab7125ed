#pragma once

#include "platform/scanner/sourcesettings.h"
#include "platform/scanner/twain.h"

#include <QDialog>

class QCheckBox;
class QVBoxLayout;
class QWidget;

namespace scanner {
class SaneDevice;
struct SaneOption;
} // namespace scanner

// The device's own settings window, over the scanner layer.
namespace scannerui {

// The device's own settings (mode, resolution, source, scan area and the rest), built from its SANE option
// descriptors. Each change goes to the device at once, and the dialog is rebuilt from the device afterwards,
// since one option may switch others on or off. "Escanear" accepts; "Cancelar" puts back the values the
// device had when the dialog opened. Every option widget carries the option's name as its objectName.
class SourceOptionsDialog : public QDialog {
    Q_OBJECT
public:
    SourceOptionsDialog(scanner::SaneDevice* device, const QString& productName, QWidget* parent = nullptr);

    void reject() override;

private:
    void rebuild();
    void scheduleRebuild();
    QWidget* editorFor(const scanner::SaneOption& option);
    void set(const scanner::SaneOption& option, const QVariant& value);
    void press(const scanner::SaneOption& option);

    scanner::SaneDevice* m_device;
    scanner::SourceSettings m_initial;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QCheckBox* m_advanced = nullptr;
    bool m_rebuildPending = false;
};

// What shows SourceOptionsDialog for TTwain::setSourceInterface: the dialog over `parent` (none: a window of
// its own), deleted when it closes.
scanner::SourceInterfaceMaker sourceOptionsDialog(QWidget* parent);

} // namespace scannerui
