#include "platform/scanner/twain.h"

#include "platform/scanner/sanedevice.h"
#include "platform/scanner/sourcesettings.h"

using namespace scanner;

namespace {
constexpr int ProductNameLength = 34; // the width of a TWAIN identity's product name
}

// ---- TTwainSource ----

TTwainSource::TTwainSource(TTwain* manager, int index, const QString& name, const QString& vendor,
                           const QString& model)
    : QObject(manager), m_manager(manager), m_index(index), m_name(name), m_vendor(vendor), m_model(model),
      m_device(std::make_unique<SaneDevice>()) {
    m_transfer = new SaneTransfer(m_device.get(), this);
    connect(m_transfer, &SaneTransfer::pageReady, this, &TTwainSource::onPage);
    connect(m_transfer, &SaneTransfer::finished, this, &TTwainSource::onFinished);
}

TTwainSource::~TTwainSource() {
    closeInterface();
    delete m_transfer; // before the device it reads from
    m_transfer = nullptr;
}

QString TTwainSource::ProductName() const {
    QString product = (m_vendor + QLatin1Char(' ') + m_model).trimmed();
    if (product.isEmpty()) product = m_name;
    return product.left(ProductNameLength);
}

bool TTwainSource::IsOpen() const {
    return m_device->isOpen();
}

bool TTwainSource::OpenSource() {
    if (m_device->isOpen()) return true;
    if (!m_manager->SourceManagerLoaded()) return false;
    if (m_device->open(m_name) != ScanStatus::Ok) return false;
    if (const auto settings = rememberedSettings(m_name)) {
        // The device keeps its own value for a choice it no longer takes; the scan goes on with it.
        const QStringList refused = applySettings(*m_device, *settings);
        if (!refused.isEmpty())
            qWarning("scanner: %s did not take the remembered options %s", qPrintable(m_name),
                     qPrintable(refused.join(", ")));
    }
    return true;
}

void TTwainSource::CloseSource() {
    StopSource();
    m_device->close();
}

bool TTwainSource::StartSource(bool showUI, bool modalUI) {
    if (!m_device->isOpen() || m_active) return false;
    m_active = true;
    const SourceInterfaceMaker& maker = m_manager->sourceInterface();
    if (!showUI || !maker) {
        beginTransfer();
        return true;
    }
    const quint64 token = ++m_interfaceToken;
    QPointer<TTwainSource> self(this);
    m_interface = maker(*m_device, ProductName(), modalUI, [this, self, token](bool confirmed) {
        // Closing the device's window is the source's request to stop.
        if (!self || token != m_interfaceToken) return;
        m_interface = nullptr;
        if (!confirmed) return StopSource();
        rememberSettings(m_name, captureSettings(*m_device));
        beginTransfer();
    });
    return true;
}

void TTwainSource::beginTransfer() {
    m_transfer->begin(m_device->feederSelected());
}

void TTwainSource::closeInterface() {
    ++m_interfaceToken; // its answer no longer counts
    QObject* window = m_interface;
    m_interface = nullptr;
    if (window) QMetaObject::invokeMethod(window, "close", Qt::DirectConnection);
}

void TTwainSource::StopSource() {
    if (!m_active) return;
    closeInterface();
    m_transfer->abort();
    m_active = false;
    emit m_manager->OnSourceDisable(m_index);
}

void TTwainSource::onPage(const QImage& page, bool& cancel) {
    emit m_manager->OnTwainAcquire(m_index, page, cancel);
}

void TTwainSource::onFinished(ScanStatus status, int) {
    if (status == ScanStatus::Cancelled)
        emit m_manager->OnAcquireCancel(m_index);
    else if (status != ScanStatus::Ok)
        emit m_manager->OnAcquireError(m_index, status, deviceStatusText(status));
    StopSource();
}

QStringList TTwainSource::OptionNames() const {
    QStringList names;
    for (const SaneOption& o : m_device->options())
        if (!o.name.isEmpty() && o.type != OptionType::Group) names.append(o.name);
    return names;
}

QVariant TTwainSource::GetOption(const QString& name) const {
    if (m_transfer->busy()) return {};
    return m_device->value(name);
}

ScanStatus TTwainSource::SetOption(const QString& name, const QVariant& value) {
    if (!m_device->isOpen()) return ScanStatus::InvalidValue;
    if (m_transfer->busy()) return ScanStatus::Busy;
    return m_device->setValue(name, value);
}

ReadMode TTwainSource::LastReadMode() const {
    return m_transfer->readMode();
}

bool TTwainSource::Reading() const {
    return m_transfer->busy();
}

// ---- TTwain ----

TTwain::TTwain(QObject* parent) : QObject(parent) {
    qRegisterMetaType<scanner::ScanStatus>("scanner::ScanStatus");
}

TTwain::~TTwain() {
    UnloadDriver();
}

bool TTwain::LoadDriver() {
    if (!m_loaded) m_loaded = SaneLibrary::acquire();
    return m_loaded;
}

void TTwain::UnloadDriver() {
    CloseManager();
    if (m_loaded) {
        SaneLibrary::release();
        m_loaded = false;
    }
}

void TTwain::SetLibraryLoaded(bool loaded) {
    if (loaded)
        LoadDriver();
    else
        UnloadDriver();
}

void TTwain::SetSourceManagerLoaded(bool loaded) {
    if (!m_loaded) return;
    if (loaded)
        OpenManager();
    else
        CloseManager();
}

bool TTwain::OpenManager() {
    if (!m_loaded) return false;
    m_managerOpen = true;
    return true;
}

void TTwain::CloseManager() {
    std::vector<TTwainSource*> sources;
    sources.swap(m_sources);
    if (m_namedDefault) sources.push_back(m_namedDefault);
    m_namedDefault = nullptr;
    for (TTwainSource* source : sources) {
        source->CloseSource();
        // Later: the source may be the one whose event is being handled right now.
        source->deleteLater();
    }
    m_listed = false;
    m_managerOpen = false;
}

void TTwain::listSources() {
    if (m_listed || !m_loaded || !m_managerOpen) return;
    m_listed = true;
    ScanStatus status = ScanStatus::Ok;
    const QList<SaneDeviceInfo> devices = SaneLibrary::devices(&status);
    if (status != ScanStatus::Ok)
        qWarning("scanner: the SANE library could not list its devices (%s)",
                 qPrintable(deviceStatusText(status)));
    for (int i = 0; i < devices.size(); ++i)
        m_sources.push_back(new TTwainSource(this, i, devices[i].name, devices[i].vendor, devices[i].model));
}

int TTwain::SourceCount() {
    if (!m_loaded || !m_managerOpen) return 0;
    listSources();
    return int(m_sources.size());
}

TTwainSource* TTwain::SourceAt(int index) {
    if (SourceCount() == 0) return nullptr;
    if (index >= 0) return index < int(m_sources.size()) ? m_sources[size_t(index)] : nullptr;
    if (index != -1) return nullptr;
    const QString wanted = qEnvironmentVariable("SANE_DEFAULT_DEVICE").trimmed();
    if (wanted.isEmpty()) return m_sources.front();
    for (TTwainSource* source : m_sources)
        if (source->DeviceName() == wanted) return source;
    // A device the library does not list may still open (a network scanner given by its full name).
    if (!m_namedDefault) m_namedDefault = new TTwainSource(this, -1, wanted, {}, {});
    return m_namedDefault;
}
