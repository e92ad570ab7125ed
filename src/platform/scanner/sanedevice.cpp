/*
 * Wraps libsane's C calls in Qt types. SaneLibrary counts holders under a process-wide mutex, so
 * sane_init runs on the first acquire and sane_exit on the last release. SaneDevice owns one
 * opaque handle from sane_open. options() copies each descriptor into a SaneOption; value and
 * setValue convert between the backend's word or string buffers and QVariant; start, parameters,
 * read and cancel drive a scan. Status codes go through statusFromSane, and most device methods
 * return InvalidValue or an empty result when no device is open.
 */
#include "platform/scanner/sanedevice.h"

#include <QMutex>
#include <QStringDecoder>

#include <sane/sane.h>
#include <sane/saneopts.h>

namespace scanner {

namespace {

// Every SaneLibrary acquire and release locks this mutex before reading or changing
// libraryHolders.
QMutex libraryMutex;
int libraryHolders = 0;

// The header stores the handle as void* so sane.h stays out of it; this casts it back for each
// call.
SANE_Handle handleOf(void* handle) {
    return static_cast<SANE_Handle>(handle);
}

// Backends hand out UTF-8 where they translate, Latin-1 in older ones.
QString text(const char* s) {
    // A null pointer gives an empty QString.
    if (!s) return {};
    const QByteArray bytes(s);
    // A stateless decoder flags bytes that are not valid UTF-8. Latin-1 then maps each byte to one
    // character, so a lone 0xE9 becomes "é" rather than a replacement mark.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(bytes);
    if (!decoder.hasError()) return decoded;
    return QString::fromLatin1(bytes);
}

QByteArray bytesOf(const QString& s, const char* original = nullptr) {
    // Give back the backend's own bytes for a value it listed, whatever their encoding.
    if (original && text(original) == s) return QByteArray(original);
    return s.toUtf8();
}

// SANE_TYPE_GROUP and any unknown type both become Group.
OptionType typeOf(SANE_Value_Type type) {
    switch (type) {
    case SANE_TYPE_BOOL:
        return OptionType::Bool;
    case SANE_TYPE_INT:
        return OptionType::Int;
    case SANE_TYPE_FIXED:
        return OptionType::Fixed;
    case SANE_TYPE_STRING:
        return OptionType::String;
    case SANE_TYPE_BUTTON:
        return OptionType::Button;
    default:
        return OptionType::Group;
    }
}

OptionUnit unitOf(SANE_Unit unit) {
    switch (unit) {
    case SANE_UNIT_PIXEL:
        return OptionUnit::Pixel;
    case SANE_UNIT_BIT:
        return OptionUnit::Bit;
    case SANE_UNIT_MM:
        return OptionUnit::Mm;
    case SANE_UNIT_DPI:
        return OptionUnit::Dpi;
    case SANE_UNIT_PERCENT:
        return OptionUnit::Percent;
    case SANE_UNIT_MICROSECOND:
        return OptionUnit::Microsecond;
    default:
        return OptionUnit::None;
    }
}

double wordToDouble(SANE_Word word, SANE_Value_Type type) {
    // Fixed words carry 16 fraction bits, so 98304 unfixes to 1.5; other types are plain integers.
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

SaneOption describe(int index, const SANE_Option_Descriptor* d) {
    SaneOption o;
    o.index = index;
    o.name = text(d->name);
    o.title = text(d->title);
    o.description = text(d->desc);
    o.type = typeOf(d->type);
    o.unit = unitOf(d->unit);
    // A string's size is its byte count, terminator included. A word option holds size /
    // sizeof(SANE_Word) values, at least 1, so a 16-byte Int option with 4-byte words has 4
    // values. Buttons and groups keep 0.
    if (o.type == OptionType::String)
        o.count = d->size;
    else if (o.type != OptionType::Button && o.type != OptionType::Group)
        o.count = qMax(1, int(d->size / int(sizeof(SANE_Word))));
    o.active = SANE_OPTION_IS_ACTIVE(d->cap);
    o.settable = (d->cap & SANE_CAP_SOFT_SELECT) != 0;
    o.readable = (d->cap & SANE_CAP_SOFT_DETECT) != 0;
    o.advanced = (d->cap & SANE_CAP_ADVANCED) != 0;
    o.automatic = (d->cap & SANE_CAP_AUTOMATIC) != 0;
    switch (d->constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        // A null constraint pointer leaves the constraint at None.
        if (d->constraint.range) {
            o.constraint = OptionConstraint::Range;
            o.minimum = wordToDouble(d->constraint.range->min, d->type);
            o.maximum = wordToDouble(d->constraint.range->max, d->type);
            o.quant = wordToDouble(d->constraint.range->quant, d->type);
        }
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        if (d->constraint.word_list) {
            o.constraint = OptionConstraint::WordList;
            // word_list[0] holds the count and the values follow, so {3, 100, 200, 300} yields
            // three words.
            for (int i = 1; i <= d->constraint.word_list[0]; ++i)
                o.words.append(wordToDouble(d->constraint.word_list[i], d->type));
        }
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        if (d->constraint.string_list) {
            o.constraint = OptionConstraint::StringList;
            // The string list ends at a null pointer.
            for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
                o.strings.append(text(*s));
        }
        break;
    default:
        break;
    }
    return o;
}

SANE_Word doubleToWord(double value, OptionType type) {
    // Non-fixed values are rounded, so 2.6 becomes 3.
    return type == OptionType::Fixed ? SANE_FIX(value) : SANE_Word(qRound(value));
}

} // namespace

ScanStatus statusFromSane(int saneStatus) {
    switch (saneStatus) {
    case SANE_STATUS_GOOD:
        return ScanStatus::Ok;
    case SANE_STATUS_UNSUPPORTED:
        return ScanStatus::Unsupported;
    case SANE_STATUS_CANCELLED:
        return ScanStatus::Cancelled;
    case SANE_STATUS_DEVICE_BUSY:
        return ScanStatus::DeviceBusy;
    case SANE_STATUS_INVAL:
        return ScanStatus::InvalidValue;
    case SANE_STATUS_JAMMED:
        return ScanStatus::Jammed;
    case SANE_STATUS_NO_DOCS:
        return ScanStatus::NoDocuments;
    case SANE_STATUS_COVER_OPEN:
        return ScanStatus::CoverOpen;
    case SANE_STATUS_NO_MEM:
        return ScanStatus::NoMemory;
    case SANE_STATUS_ACCESS_DENIED:
        return ScanStatus::AccessDenied;
    case 12: // SANE_STATUS_WARMING_UP, sent by newer backends though not yet in sane.h
        return ScanStatus::WarmingUp;
    case 13: // SANE_STATUS_HW_LOCKED, likewise
        return ScanStatus::HardwareLocked;
    case SANE_STATUS_EOF: // callers that expect EOF test for it before mapping
    case SANE_STATUS_IO_ERROR:
    default:
        return ScanStatus::IoError;
    }
}

bool SaneLibrary::acquire() {
    QMutexLocker lock(&libraryMutex);
    // Only the first holder initialises the library. A failed sane_init leaves the count at 0, so
    // the next acquire tries again.
    if (libraryHolders == 0) {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return false;
    }
    ++libraryHolders;
    return true;
}

void SaneLibrary::release() {
    QMutexLocker lock(&libraryMutex);
    // Extra releases with no holders do nothing; the count never goes below 0.
    if (libraryHolders > 0 && --libraryHolders == 0) sane_exit();
}

QList<SaneDeviceInfo> SaneLibrary::devices(ScanStatus* status) {
    const SANE_Device** list = nullptr;
    const SANE_Status s = sane_get_devices(&list, SANE_FALSE);
    if (status) *status = statusFromSane(s);
    QList<SaneDeviceInfo> result;
    if (s != SANE_STATUS_GOOD || !list) return result;
    // The list ends at a null pointer, and every string is copied into QStrings before returning.
    for (const SANE_Device** d = list; *d; ++d)
        result.append({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
    return result;
}

SaneDevice::~SaneDevice() {
    close();
}

ScanStatus SaneDevice::open(const QString& name) {
    // Any previous handle is closed first, so one object never holds two.
    close();
    SANE_Handle handle = nullptr;
    const SANE_Status s = sane_open(name.toUtf8().constData(), &handle);
    if (s != SANE_STATUS_GOOD || !handle)
        return s == SANE_STATUS_GOOD ? ScanStatus::IoError : statusFromSane(s);
    m_handle = handle;
    m_name = name;
    return ScanStatus::Ok;
}

void SaneDevice::close() {
    if (!m_handle) return;
    // Cancelling before closing ends any scan still in progress on the handle.
    sane_cancel(handleOf(m_handle));
    sane_close(handleOf(m_handle));
    m_handle = nullptr;
}

QList<SaneOption> SaneDevice::options() const {
    QList<SaneOption> result;
    if (!m_handle) return result;
    SANE_Int count = 0;
    // Option 0's value is the number of options, itself included, so the loop covers indexes 1 to
    // count-1.
    if (sane_control_option(handleOf(m_handle), 0, SANE_ACTION_GET_VALUE, &count, nullptr) !=
        SANE_STATUS_GOOD)
        return result;
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handleOf(m_handle), i);
        // A missing descriptor is skipped, so indexes may have gaps; each SaneOption keeps its own
        // index.
        if (d) result.append(describe(i, d));
    }
    return result;
}

std::optional<SaneOption> SaneDevice::option(const QString& name) const {
    // Each lookup re-reads every descriptor and returns the first option with a matching name.
    for (const SaneOption& o : options())
        if (o.name == name) return o;
    return std::nullopt;
}

QVariant SaneDevice::value(const SaneOption& o) const {
    if (!m_handle || !o.active || o.type == OptionType::Group || o.type == OptionType::Button) return {};
    // The descriptor is fetched again because its size may have changed since the SaneOption was
    // copied.
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handleOf(m_handle), o.index);
    if (!d) return {};
    // The buffer holds at least one word, plus one extra zero byte so a string filling its whole
    // size still ends for text().
    QByteArray buffer(qMax<int>(d->size, sizeof(SANE_Word)) + 1, '\0');
    if (sane_control_option(handleOf(m_handle), o.index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return {};
    if (o.type == OptionType::String) return text(buffer.constData());
    const auto* words = reinterpret_cast<const SANE_Word*>(buffer.constData());
    auto one = [&](SANE_Word w) -> QVariant {
        switch (o.type) {
        case OptionType::Bool:
            return w != SANE_FALSE;
        case OptionType::Fixed:
            return SANE_UNFIX(w);
        default:
            return int(w);
        }
    };
    // A 12-byte Int option gives three words and a list of three ints; a single word comes back as
    // a plain value.
    const int n = qMax(1, int(d->size / int(sizeof(SANE_Word))));
    if (n == 1) return one(words[0]);
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list.append(one(words[i]));
    return list;
}

QVariant SaneDevice::value(const QString& name) const {
    const auto o = option(name);
    return o ? value(*o) : QVariant();
}

ScanStatus SaneDevice::setValue(const SaneOption& o, const QVariant& v, bool* reload) {
    if (reload) *reload = false;
    if (!m_handle) return ScanStatus::InvalidValue;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handleOf(m_handle), o.index);
    if (!d || o.type == OptionType::Group) return ScanStatus::InvalidValue;
    if (o.type == OptionType::Button) return press(o, reload);
    QByteArray buffer(qMax<int>(d->size, sizeof(SANE_Word)) + 1, '\0');
    if (o.type == OptionType::String) {
        const char* original = nullptr;
        // For a listed string, the backend's own entry with the same text is looked up so bytesOf
        // can send its original bytes.
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list)
            for (const SANE_String_Const* s = d->constraint.string_list; *s && !original; ++s)
                if (text(*s) == v.toString()) original = *s;
        const QByteArray bytes = bytesOf(v.toString(), original);
        // The bytes and their terminating zero must fit in d->size, so a string exactly d->size
        // bytes long is refused.
        if (bytes.size() >= d->size) return ScanStatus::InvalidValue;
        memcpy(buffer.data(), bytes.constData(), bytes.size());
    } else {
        auto* words = reinterpret_cast<SANE_Word*>(buffer.data());
        const int n = qMax(1, int(d->size / int(sizeof(SANE_Word))));
        // A single value is wrapped into a list. An array needs exactly n entries, while a
        // one-word option uses only the first.
        const QVariantList list = v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList{v};
        if (n > 1 && list.size() != n) return ScanStatus::InvalidValue;
        for (int i = 0; i < n; ++i) {
            const QVariant& item = list.value(i);
            // Bool is written as SANE_TRUE or SANE_FALSE; every other type goes through
            // doubleToWord.
            words[i] = o.type == OptionType::Bool ? (item.toBool() ? SANE_TRUE : SANE_FALSE)
                                                  : doubleToWord(item.toDouble(), o.type);
        }
    }
    SANE_Int info = 0;
    const SANE_Status s =
        sane_control_option(handleOf(m_handle), o.index, SANE_ACTION_SET_VALUE, buffer.data(), &info);
    // Of the info flags, only the request to reload options is passed on.
    if (reload) *reload = (info & SANE_INFO_RELOAD_OPTIONS) != 0;
    return statusFromSane(s);
}

ScanStatus SaneDevice::setValue(const QString& name, const QVariant& v, bool* reload) {
    const auto o = option(name);
    // A name the device does not list, or any name while it is closed, yields Unsupported.
    if (!o) return ScanStatus::Unsupported;
    return setValue(*o, v, reload);
}

ScanStatus SaneDevice::setAutomatic(const SaneOption& o, bool* reload) {
    if (!m_handle) return ScanStatus::InvalidValue;
    SANE_Int info = 0;
    // Automatic mode takes no value, so no buffer is passed.
    const SANE_Status s =
        sane_control_option(handleOf(m_handle), o.index, SANE_ACTION_SET_AUTO, nullptr, &info);
    if (reload) *reload = (info & SANE_INFO_RELOAD_OPTIONS) != 0;
    return statusFromSane(s);
}

ScanStatus SaneDevice::press(const SaneOption& button, bool* reload) {
    if (!m_handle) return ScanStatus::InvalidValue;
    SANE_Int info = 0;
    const SANE_Status s =
        sane_control_option(handleOf(m_handle), button.index, SANE_ACTION_SET_VALUE, nullptr, &info);
    if (reload) *reload = (info & SANE_INFO_RELOAD_OPTIONS) != 0;
    return statusFromSane(s);
}

bool SaneDevice::feederSelected() const {
    // A missing or unreadable source option gives an empty string and so false. A match anywhere,
    // in any case, counts: "ADF Duplex" is true, "Flatbed" is false.
    const QString source = value(QStringLiteral(SANE_NAME_SCAN_SOURCE)).toString();
    static const char* const feederWords[] = {"adf", "feeder", "duplex", "alimentador"};
    for (const char* word : feederWords)
        if (source.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
    return false;
}

ScanStatus SaneDevice::start() {
    if (!m_handle) return ScanStatus::InvalidValue;
    return statusFromSane(sane_start(handleOf(m_handle)));
}

ScanStatus SaneDevice::parameters(FrameParameters* p) const {
    if (!m_handle) return ScanStatus::InvalidValue;
    SANE_Parameters sp{};
    const SANE_Status s = sane_get_parameters(handleOf(m_handle), &sp);
    if (s != SANE_STATUS_GOOD) return statusFromSane(s);
    // Frame kinds other than the five colour layouts become Other, which PageAssembler refuses.
    switch (sp.format) {
    case SANE_FRAME_GRAY:
        p->format = FrameParameters::Format::Gray;
        break;
    case SANE_FRAME_RGB:
        p->format = FrameParameters::Format::Rgb;
        break;
    case SANE_FRAME_RED:
        p->format = FrameParameters::Format::Red;
        break;
    case SANE_FRAME_GREEN:
        p->format = FrameParameters::Format::Green;
        break;
    case SANE_FRAME_BLUE:
        p->format = FrameParameters::Format::Blue;
        break;
    default:
        p->format = FrameParameters::Format::Other;
        break;
    }
    p->lastFrame = sp.last_frame != SANE_FALSE;
    p->bytesPerLine = sp.bytes_per_line;
    p->pixelsPerLine = sp.pixels_per_line;
    // A height of -1 for an unknown page length is passed on unchanged.
    p->lines = sp.lines;
    p->depth = sp.depth;
    return ScanStatus::Ok;
}

ScanStatus SaneDevice::read(unsigned char* buffer, int maximum, int* length, bool* atEnd) {
    *length = 0;
    *atEnd = false;
    if (!m_handle) return ScanStatus::InvalidValue;
    SANE_Int n = 0;
    // At most `maximum` bytes land in the buffer, and n reports how many arrived.
    const SANE_Status s = sane_read(handleOf(m_handle), buffer, maximum, &n);
    if (s == SANE_STATUS_GOOD) {
        *length = n;
        return ScanStatus::Ok;
    }
    // End of frame counts as success with *atEnd set, so callers do not see EOF as an error.
    if (s == SANE_STATUS_EOF) {
        *atEnd = true;
        return ScanStatus::Ok;
    }
    return statusFromSane(s);
}

void SaneDevice::cancel() {
    if (m_handle) sane_cancel(handleOf(m_handle));
}

ScanStatus SaneDevice::setNonBlocking(bool on) {
    if (!m_handle) return ScanStatus::InvalidValue;
    // sane_set_io_mode takes true for non-blocking reads; a backend that cannot do this returns a
    // status that is mapped like any other.
    return statusFromSane(sane_set_io_mode(handleOf(m_handle), on ? SANE_TRUE : SANE_FALSE));
}

ScanStatus SaneDevice::selectDescriptor(int* fd) {
    if (!m_handle) return ScanStatus::InvalidValue;
    SANE_Int descriptor = -1;
    const SANE_Status s = sane_get_select_fd(handleOf(m_handle), &descriptor);
    // *fd is written only on success and keeps its old value otherwise.
    if (s == SANE_STATUS_GOOD) *fd = descriptor;
    return statusFromSane(s);
}

} // namespace scanner
