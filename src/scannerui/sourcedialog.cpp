/*
 * Shows a scanner device's SANE options as editable widgets and sends each edit to the device as
 * it is made. The device's settings are captured when the dialog is created, and reject writes
 * them back. Every change, whether to an option or to the advanced check box, goes through
 * scheduleRebuild. On the next event-loop turn, scheduleRebuild deletes every option widget and
 * builds them again from the device's current options and values. sourceOptionsDialog wraps the
 * dialog in a maker that opens it without blocking and reports the outcome through a callback.
 */
#include "scannerui/sourcedialog.h"

#include "platform/scanner/sanedevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

namespace scannerui {

using namespace scanner;

namespace {

// Units that are not listed, including no unit, add no suffix.
QString unitSuffix(OptionUnit unit) {
    switch (unit) {
    case OptionUnit::Pixel:
        return QStringLiteral(" px");
    case OptionUnit::Bit:
        return QStringLiteral(" bits");
    case OptionUnit::Mm:
        return QStringLiteral(" mm");
    case OptionUnit::Dpi:
        return QStringLiteral(" dpi");
    case OptionUnit::Percent:
        return QStringLiteral(" %");
    case OptionUnit::Microsecond:
        return QStringLiteral(" µs");
    default:
        return {};
    }
}

// Fixed values keep up to 8 significant digits and Int values are rounded: 2.54 shows as "2.54"
// for Fixed and as "3" for Int.
QString numberText(double v, OptionType type) {
    return type == OptionType::Fixed ? QString::number(v, 'g', 8) : QString::number(qRound(v));
}

} // namespace

// m_initial is taken in the initializer, before any widget can change the device.
SourceOptionsDialog::SourceOptionsDialog(SaneDevice* device, const QString& productName, QWidget* parent)
    : QDialog(parent), m_device(device), m_initial(captureSettings(*device)) {
    setObjectName(QStringLiteral("SaneOptionsDialog"));
    setWindowTitle(productName);
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_content = new QWidget(scroll);
    m_contentLayout = new QVBoxLayout(m_content);
    scroll->setWidget(m_content);
    layout->addWidget(scroll, 1);

    m_advanced = new QCheckBox(QStringLiteral("Mostrar opções avançadas"), this);
    m_advanced->setObjectName(QStringLiteral("advancedOptions"));
    // Showing or hiding advanced options requires the option widgets to be rebuilt.
    connect(m_advanced, &QCheckBox::toggled, this, &SourceOptionsDialog::scheduleRebuild);
    layout->addWidget(m_advanced);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Escanear"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    rebuild();
    resize(480, 560);
}

void SourceOptionsDialog::reject() {
    // The dialog still closes when the device refuses some of the old values; the refused names
    // are only logged.
    const QStringList refused = applySettings(*m_device, m_initial);
    if (!refused.isEmpty())
        qWarning("scanner: the device did not take back options %s", qPrintable(refused.join(", ")));
    QDialog::reject();
}

void SourceOptionsDialog::scheduleRebuild() {
    // Deferred: the widget that reported the change must outlive its own signal.
    if (m_rebuildPending) return;
    // One rebuild serves every change made before the timer fires.
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
    });
}

void SourceOptionsDialog::rebuild() {
    // Deletes every widget in the content area, which is why rebuild must not run inside a signal
    // from one of those widgets.
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool showAdvanced = m_advanced->isChecked();
    QGroupBox* group = nullptr;
    QFormLayout* form = nullptr;
    auto newGroup = [&](const QString& title) {
        group = new QGroupBox(title, m_content);
        form = new QFormLayout(group);
        m_contentLayout->addWidget(group);
    };
    for (const SaneOption& o : m_device->options()) {
        // A group option starts a new section. A titled group opens its box at once; after an
        // untitled one, the following options go into a plain "Opções" box created when the first
        // of them needs it.
        if (o.type == OptionType::Group) {
            group = nullptr;
            if (!o.title.isEmpty()) newGroup(o.title);
            continue;
        }
        // Nameless options, options that cannot be set, and advanced options while they are hidden
        // get no widget.
        if (o.name.isEmpty() || !o.settable || (o.advanced && !showAdvanced)) continue;
        QWidget* editor = editorFor(o);
        if (!editor) continue;
        if (!group) newGroup(QStringLiteral("Opções"));
        editor->setParent(group);
        editor->setObjectName(o.name);
        editor->setToolTip(o.description);
        // Inactive options stay visible but are disabled.
        editor->setEnabled(o.active);
        // Check boxes and buttons show the title themselves, so they take a full row without a
        // label.
        if (qobject_cast<QCheckBox*>(editor) || qobject_cast<QPushButton*>(editor))
            form->addRow(editor);
        else
            form->addRow(o.title + QLatin1Char(':'), editor);
    }
    // Groups left empty by the filter above say nothing.
    for (QGroupBox* box : m_content->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        if (static_cast<QFormLayout*>(box->layout())->rowCount() == 0) box->hide();
    // The stretch keeps the groups packed at the top of the scroll area.
    m_contentLayout->addStretch(1);
}

QWidget* SourceOptionsDialog::editorFor(const SaneOption& o) {
    // Value arrays (gamma tables) have no sensible editor here; the device keeps them.
    if (o.count > 1 && o.type != OptionType::String) return nullptr;
    // The value is read once, when the widget is built; later changes appear through the next
    // rebuild.
    const QVariant current = m_device->value(o);
    switch (o.type) {
    case OptionType::Button: {
        auto* b = new QPushButton(o.title);
        connect(b, &QPushButton::clicked, this, [this, o] { press(o); });
        return b;
    }
    case OptionType::Bool: {
        auto* c = new QCheckBox(o.title);
        c->setChecked(current.toBool());
        connect(c, &QCheckBox::toggled, this, [this, o](bool on) { set(o, on); });
        return c;
    }
    case OptionType::Int:
    case OptionType::Fixed: {
        if (o.constraint == OptionConstraint::WordList) {
            auto* combo = new QComboBox;
            for (double w : o.words)
                combo->addItem(numberText(w, o.type) + unitSuffix(o.unit), w);
            // A value that is not in the word list shows the first entry, and nothing is sent to
            // the device because the connection is made afterwards.
            combo->setCurrentIndex(qMax(0, o.words.indexOf(current.toDouble())));
            // Each item's data is the numeric word, so the device gets the value and not its
            // caption.
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [this, o, combo](int i) { set(o, combo->itemData(i)); });
            return combo;
        }
        if (o.type == OptionType::Int) {
            auto* spin = new QSpinBox;
            // Without keyboard tracking, valueChanged fires when typing is finished rather than on
            // each keystroke. A half-typed number, such as 3 on the way to 300, is therefore never
            // sent and starts no rebuild.
            spin->setKeyboardTracking(false);
            if (o.constraint == OptionConstraint::Range) {
                spin->setRange(int(o.minimum), int(o.maximum));
                // A quantization of 0 still steps by 1.
                spin->setSingleStep(qMax(1, int(o.quant)));
            } else {
                spin->setRange(INT_MIN, INT_MAX);
            }
            spin->setSuffix(unitSuffix(o.unit));
            // The value is set before the connection is made, so filling the widget sends nothing
            // to the device.
            spin->setValue(current.toInt());
            connect(spin, &QSpinBox::valueChanged, this, [this, o](int v) { set(o, v); });
            return spin;
        }
        auto* spin = new QDoubleSpinBox;
        spin->setKeyboardTracking(false);
        spin->setDecimals(2);
        if (o.constraint == OptionConstraint::Range) {
            spin->setRange(o.minimum, o.maximum);
            spin->setSingleStep(o.quant > 0 ? o.quant : 1.0);
        } else {
            spin->setRange(-32768.0, 32767.99);
        }
        spin->setSuffix(unitSuffix(o.unit));
        spin->setValue(current.toDouble());
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, o](double v) { set(o, v); });
        return spin;
    }
    case OptionType::String: {
        if (o.constraint == OptionConstraint::StringList) {
            auto* combo = new QComboBox;
            combo->addItems(o.strings);
            combo->setCurrentIndex(qMax(0, o.strings.indexOf(current.toString())));
            connect(combo, &QComboBox::currentTextChanged, this, [this, o](const QString& v) { set(o, v); });
            return combo;
        }
        auto* edit = new QLineEdit(current.toString());
        // The longest text allowed is one less than count: a count of 32 allows 31 characters.
        edit->setMaxLength(qMax(0, o.count - 1));
        // The text is sent once editing ends (Enter or loss of focus), not on each keystroke.
        connect(edit, &QLineEdit::editingFinished, this, [this, o, edit] { set(o, edit->text()); });
        return edit;
    }
    default:
        return nullptr;
    }
}

void SourceOptionsDialog::set(const SaneOption& option, const QVariant& value) {
    const ScanStatus s = m_device->setValue(option, value);
    // A refused value is only logged; the rebuild still follows.
    if (s != ScanStatus::Ok)
        qWarning("scanner: option %s refused the value %s", qPrintable(option.name),
                 qPrintable(value.toString()));
    // The widgets show what the device holds now, including values it rounded or options it switched.
    scheduleRebuild();
}

void SourceOptionsDialog::press(const SaneOption& option) {
    // Pressing a button option can change other options, so the rebuild follows whether or not the
    // device accepted the press.
    if (m_device->press(option) != ScanStatus::Ok)
        qWarning("scanner: button %s refused", qPrintable(option.name));
    scheduleRebuild();
}

scanner::SourceInterfaceMaker sourceOptionsDialog(QWidget* parent) {
    // The QPointer becomes null if the parent is destroyed before the maker runs, and the dialog
    // then opens as a window of its own.
    QPointer<QWidget> owner(parent);
    return [owner](SaneDevice& device, const QString& productName, bool modal,
                   std::function<void(bool)> done) -> QObject* {
        auto* dialog = new SourceOptionsDialog(&device, productName, owner);
        // Deleted once it closes through either button, so the returned pointer is not usable
        // after that.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
        // done receives true on accept and false on reject. The dialog is the context of both
        // connections, so they end with it.
        QObject::connect(dialog, &QDialog::accepted, dialog, [done] { done(true); });
        QObject::connect(dialog, &QDialog::rejected, dialog, [done] { done(false); });
        // Uses show rather than exec: the maker returns at once, even when the dialog is modal,
        // and the result arrives later through done.
        dialog->show();
        return dialog;
    };
}

} // namespace scannerui
