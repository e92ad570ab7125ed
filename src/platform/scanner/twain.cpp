/*
 * Wraps the SANE library in a TWAIN-style manager (TTwain) and its sources (TTwainSource), and
 * reports through the manager's signals. The manager holds the library, lists devices lazily on
 * first need, and owns one source per listed device. Each source owns a SaneDevice, the
 * SaneTransfer that reads it, and a DeviceJob for opening in the background. DeviceJob runs one
 * piece of work on its own thread and calls its completion on the owner's thread unless cancelled.
 * Calls go in order: LoadDriver, OpenManager, listing or SourceAt, OpenSource, StartSource.
 * CloseManager waits for jobs before closing sources, and UnloadDriver closes the manager before
 * releasing the library.
 */
#include "platform/scanner/twain.h"

#include "platform/scanner/sanedevice.h"
#include "platform/scanner/sourcesettings.h"

#include <QThread>
#include <QTimer>

using namespace scanner;

namespace {
constexpr int ProductNameLength = 34; // the width of a TWAIN identity's product name
}

// ---- DeviceJob ----

DeviceJob::~DeviceJob() {
    cancel();
}

void DeviceJob::start(std::function<void()> work, std::function<void()> done) {
    cancel();
    // Each start takes a new generation. A completion whose generation is no longer current is
    // dropped, so only the latest start's done runs.
    const quint64 generation = ++m_generation;
    QThread* thread = QThread::create(std::move(work));
    thread->setParent(this); // goes with the job even when its end is never handled
    m_thread = thread;
    m_done = std::move(done);
    // Queued to the job's thread, since the worker emits finished from its own thread.
    connect(thread, &QThread::finished, this, [this, thread, generation] {
        thread->deleteLater();
        if (m_thread != thread) return; // cancelled or finished by a wait
        m_thread = nullptr;
        if (generation != m_generation) return;
        std::function<void()> done = std::exchange(m_done, {});
        if (done) done();
    });
    thread->start();
}

void DeviceJob::cancel() {
    ++m_generation;
    m_done = {};
    if (!m_thread) return;
    QThread* thread = std::exchange(m_thread, nullptr);
    // Blocks until the work returns, since the work is not interrupted. Its done never runs.
    thread->wait();
}

void DeviceJob::finish() {
    if (!m_thread) return;
    QThread* thread = std::exchange(m_thread, nullptr);
    thread->wait();
    // The completion runs here on the caller; the queued finished handler then finds m_thread
    // changed and does nothing.
    ++m_generation;
    std::function<void()> done = std::exchange(m_done, {});
    if (done) done();
}

// ---- TTwainSource ----

TTwainSource::TTwainSource(TTwain* manager, int index, const QString& name, const QString& vendor,
                           const QString& model)
    : QObject(manager), m_manager(manager), m_index(index), m_name(name), m_vendor(vendor), m_model(model),
      m_device(std::make_unique<SaneDevice>()) {
    m_transfer = new SaneTransfer(m_device.get(), this);
    m_opening = new DeviceJob(this);
    connect(m_transfer, &SaneTransfer::pageReady, this, &TTwainSource::onPage);
    connect(m_transfer, &SaneTransfer::finished, this, &TTwainSource::onFinished);
}

TTwainSource::~TTwainSource() {
    closeInterface();
    delete m_opening; // waits for an opening under way, before the device goes
    m_opening = nullptr;
    delete m_transfer; // before the device it reads from
    m_transfer = nullptr;
}

QString TTwainSource::ProductName() const {
    QString product = (m_vendor + QLatin1Char(' ') + m_model).trimmed();
    if (product.isEmpty()) product = m_name;
    // Vendor and model, or the device name when both are empty, cut to 34 characters.
    return product.left(ProductNameLength);
}

bool TTwainSource::IsOpen() const {
    // False while an opening runs, because the device is then being changed on a worker.
    return !Opening() && m_device->isOpen();
}

bool TTwainSource::Opening() const {
    return m_opening && m_opening->running();
}

namespace {

// Opens `device` and gives it the operator's earlier choices; runs on the caller's thread.
bool openWithSettings(SaneDevice& device, const QString& name,
                      const std::optional<SourceSettings>& settings) {
    if (device.open(name) != ScanStatus::Ok) return false;
    if (settings) {
        // The device keeps its own value for a choice it no longer takes; the scan goes on with it.
        const QStringList refused = applySettings(device, *settings);
        if (!refused.isEmpty())
            qWarning("scanner: %s did not take the remembered options %s", qPrintable(name),
                     qPrintable(refused.join(", ")));
    }
    return true;
}

} // namespace

bool TTwainSource::OpenSource() {
    // Waits for a background opening and lets its completion run, so the checks below see its
    // result.
    m_opening->finish(); // an opening under way decides
    if (m_device->isOpen()) return true;
    if (!m_manager->SourceManagerLoaded()) return false;
    return openWithSettings(*m_device, m_name, rememberedSettings(m_name));
}

void TTwainSource::OpenSourceAsync() {
    if (Opening()) return; // its report comes
    const auto report = [this](bool opened) {
        QPointer<TTwainSource> self(this);
        // Reported on a later turn of the event loop, like the background path. The report is
        // dropped if the source is deleted or the manager drops its reports first.
        m_manager->reportLater([manager = m_manager, self, opened] {
            if (self) emit manager->OnSourceOpened(self, opened);
        });
    };
    if (m_device->isOpen()) return report(true);
    if (!m_manager->SourceManagerLoaded()) return report(false);
    // The remembered choices are read here: that registry belongs to this thread.
    m_opened = false;
    // m_opened is written by the worker and read by the completion only after the thread has
    // finished.
    m_opening->start([this, settings = rememberedSettings(
                                m_name)] { m_opened = openWithSettings(*m_device, m_name, settings); },
                     [this] { emit m_manager->OnSourceOpened(this, m_opened); });
}

void TTwainSource::CloseSource() {
    m_opening->cancel();
    StopSource();
    m_device->close();
}

bool TTwainSource::StartSource(bool showUI, bool modalUI) {
    if (Opening() || !m_device->isOpen() || m_active) return false;
    m_active = true;
    const SourceInterfaceMaker& maker = m_manager->sourceInterface();
    if (!showUI || !maker) {
        beginTransfer();
        return true;
    }
    // A window closed by closeInterface, or replaced by a later start, carries an old token, and
    // its answer is ignored.
    const quint64 token = ++m_interfaceToken;
    QPointer<TTwainSource> self(this);
    m_interface = maker(*m_device, ProductName(), modalUI, [this, self, token](bool confirmed) {
        // Closing the device's window is the source's request to stop.
        if (!self || token != m_interfaceToken) return;
        m_interface = nullptr;
        if (!confirmed) return StopSource();
        // The confirmed choices are kept under the device name, so later openings apply them.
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
    // Closed through its slot by name, at once on this thread.
    if (window) QMetaObject::invokeMethod(window, "close", Qt::DirectConnection);
}

void TTwainSource::StopSource() {
    // Guarded by m_active, so OnSourceDisable is emitted once per started acquisition.
    if (!m_active) return;
    closeInterface();
    // Waits for a worker inside the backend before the source is marked inactive.
    m_transfer->abort();
    m_active = false;
    emit m_manager->OnSourceDisable(m_index);
}

void TTwainSource::onPage(const QImage& page, bool& cancel) {
    emit m_manager->OnTwainAcquire(m_index, page, cancel);
}

// The cancel or error is emitted before StopSource emits OnSourceDisable; ScanSession relies on
// this order to report the cause.
void TTwainSource::onFinished(ScanStatus status, int) {
    if (status == ScanStatus::Cancelled)
        emit m_manager->OnAcquireCancel(m_index);
    else if (status != ScanStatus::Ok)
        emit m_manager->OnAcquireError(m_index, status, deviceStatusText(status));
    StopSource();
}

QStringList TTwainSource::OptionNames() const {
    QStringList names;
    if (Opening()) return names;
    for (const SaneOption& o : m_device->options())
        if (!o.name.isEmpty() && o.type != OptionType::Group) names.append(o.name);
    return names;
}

QVariant TTwainSource::GetOption(const QString& name) const {
    // No value is read while the device is being opened or read; callers then get an invalid
    // QVariant.
    if (Opening() || m_transfer->busy()) return {};
    return m_device->value(name);
}

ScanStatus TTwainSource::SetOption(const QString& name, const QVariant& value) {
    if (Opening()) return ScanStatus::Busy;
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

TTwain::TTwain(QObject* parent) : QObject(parent), m_listing(new DeviceJob(this)) {
    // Lets ScanStatus be carried by queued signal connections.
    qRegisterMetaType<scanner::ScanStatus>("scanner::ScanStatus");
}

TTwain::~TTwain() {
    UnloadDriver();
}

bool TTwain::LoadDriver() {
    // m_loaded makes acquire and release happen at most once per manager.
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
    // Only a flag: devices are listed on first need.
    m_managerOpen = true;
    return true;
}

void TTwain::reportLater(std::function<void()> report) {
    // The report generation is taken now. dropJobs raises m_reports, so a report scheduled before
    // it never runs.
    QTimer::singleShot(0, this, [this, report = std::move(report), generation = m_reports] {
        if (generation == m_reports) report();
    });
}

void TTwain::dropJobs() {
    ++m_reports; // reports still to come are dropped with the list they were about
    // The library may be let go right after: no job may still be inside it.
    m_listing->cancel();
    // Each cancel waits for its worker, so no background opening is inside the library when this
    // returns.
    for (TTwainSource* source : m_sources)
        source->m_opening->cancel();
    if (m_namedDefault) m_namedDefault->m_opening->cancel();
}

void TTwain::CloseManager() {
    dropJobs();
    std::vector<TTwainSource*> sources;
    sources.swap(m_sources);
    // The named default source is closed and deleted with the listed ones.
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

void TTwain::takeDevices(const QList<SaneDeviceInfo>& devices, ScanStatus status) {
    // Marked listed even on failure, so a failed listing is not retried until the manager is
    // closed. Sources are indexed in list order.
    m_listed = true;
    if (status != ScanStatus::Ok)
        qWarning("scanner: the SANE library could not list its devices (%s)",
                 qPrintable(deviceStatusText(status)));
    for (int i = 0; i < devices.size(); ++i)
        m_sources.push_back(new TTwainSource(this, i, devices[i].name, devices[i].vendor, devices[i].model));
}

void TTwain::listSources() {
    // A listing running on the worker is waited for and taken first, so the same devices are never
    // added twice.
    if (m_listing->running()) m_listing->finish(); // the listing under way decides
    if (m_listed || !m_loaded || !m_managerOpen) return;
    ScanStatus status = ScanStatus::Ok;
    const QList<SaneDeviceInfo> devices = SaneLibrary::devices(&status);
    takeDevices(devices, status);
}

bool TTwain::Listing() const {
    return m_listing->running();
}

void TTwain::ListSourcesAsync() {
    if (Listing()) return; // its report comes
    if (m_listed || !m_loaded || !m_managerOpen) {
        // Already listed, or not ready: the count is still reported later, and it is 0 when the
        // library or the manager is not open.
        const int count = m_loaded && m_managerOpen ? int(m_sources.size()) : 0;
        reportLater([this, count] { emit OnSourcesListed(count); });
        return;
    }
    struct Result {
        QList<SaneDeviceInfo> devices;
        ScanStatus status = ScanStatus::Ok;
    };
    // Shared by both closures: the worker fills it, and the completion reads it after the thread
    // ends.
    auto result = std::make_shared<Result>();
    m_listing->start([result] { result->devices = SaneLibrary::devices(&result->status); },
                     [this, result] {
                         takeDevices(result->devices, result->status);
                         emit OnSourcesListed(int(m_sources.size()));
                     });
}

int TTwain::SourceCount() {
    if (!m_loaded || !m_managerOpen) return 0;
    // The first count lists devices synchronously.
    listSources();
    return int(m_sources.size());
}

TTwainSource* TTwain::SourceAt(int index) {
    // Null whenever nothing is listed, even for a named default device.
    if (SourceCount() == 0) return nullptr;
    if (index >= 0) return index < int(m_sources.size()) ? m_sources[size_t(index)] : nullptr;
    if (index != -1) return nullptr;
    // Index -1 picks the default: the device named by SANE_DEFAULT_DEVICE, or the first listed one
    // when that variable is unset or blank.
    const QString wanted = qEnvironmentVariable("SANE_DEFAULT_DEVICE").trimmed();
    if (wanted.isEmpty()) return m_sources.front();
    for (TTwainSource* source : m_sources)
        if (source->DeviceName() == wanted) return source;
    // A device the library does not list may still open (a network scanner given by its full name).
    if (!m_namedDefault) m_namedDefault = new TTwainSource(this, -1, wanted, {}, {});
    // The named source has index -1. It is created once and reused until CloseManager.
    return m_namedDefault;
}
