#pragma once

#include "platform/scanner/sourcesettings.h"

#include <QDialog>

class QCheckBox;
class QVBoxLayout;
class QWidget;

namespace scanner {

class SaneDevice;
struct SaneOption;

// The device's own settings (mode, resolution, source, scan area and the rest), built from its SANE option
// descriptors. Each change goes to the device at once, and the dialog is rebuilt from the device afterwards,
// since one option may switch others on or off. "Escanear" accepts; "Cancelar" puts back the values the
// device had when the dialog opened. Every option widget carries the option's name as its objectName.
class SourceOptionsDialog : public QDialog {
    Q_OBJECT
public:
    SourceOptionsDialog(SaneDevice* device, const QString& productName, QWidget* parent = nullptr);

    void reject() override;

private:
    void rebuild();
    void scheduleRebuild();
    QWidget* editorFor(const SaneOption& option);
    void set(const SaneOption& option, const QVariant& value);
    void press(const SaneOption& option);

    SaneDevice* m_device;
    SourceSettings m_initial;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QCheckBox* m_advanced = nullptr;
    bool m_rebuildPending = false;
};

} // namespace scanner
