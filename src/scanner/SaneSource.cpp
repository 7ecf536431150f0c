/*
 * Drives a scanner through the SANE library: a process-wide count starts and ends the library, and
 * a recursive mutex serialises every call into it. A Device owns the handle: open picks the
 * requested device or the first one listed, then configure sets the source, colour mode,
 * resolution, scan area and the extra options. scan reads each frame to its end and merges the
 * frames into one RGB32 image, which toPageImage turns into the page along with the resolution
 * read back from the device. checkAvailable runs open on a detached thread counted in a global
 * tally, so a caller released through abandonChecks stops waiting while that thread finishes on
 * its own.
 */
#include "SaneSource.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QByteArray>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace kvd {
namespace {

// SANE is one library state for the whole process: initialised while any source uses it, and called by one
// thread at a time.
std::recursive_mutex saneMutex;
// The number of uses holding the library, guarded by saneMutex: sane_init runs when it goes from
// zero to one, and sane_exit when it falls back to zero.
int saneUsers = 0;

// The searches running on workers of their own, given up or not.
std::mutex searchesMutex;
// Notified when the count below drops to zero; waitForSearches sleeps on it, and the count is
// guarded by searchesMutex.
std::condition_variable searchesEnded;
int searches = 0;

// A failed sane_init leaves the count at zero, so the next caller tries to start SANE again
// instead of using a library that never started.
SANE_Status useSane()
{
    const std::lock_guard lock(saneMutex);
    if (saneUsers == 0) {
        SANE_Int version = 0;
        const SANE_Status status = sane_init(&version, nullptr);
        if (status != SANE_STATUS_GOOD)
            return status;
    }
    ++saneUsers;
    return SANE_STATUS_GOOD;
}

void leaveSane()
{
    const std::lock_guard lock(saneMutex);
    // The check on zero keeps an extra call from driving the count negative, and sane_exit runs
    // only when the last user leaves.
    if (saneUsers > 0 && --saneUsers == 0)
        sane_exit();
}

QString statusText(SANE_Status status)
{
    // SANE's status text is read as local 8-bit text.
    return QString::fromLocal8Bit(sane_strstatus(status));
}

// A legal sheet is 8.5 by 14 inches, which is 215.9 by 355.6 millimetres.
constexpr double LegalWidthMm = 8.5 * 25.4;
constexpr double LegalHeightMm = 14.0 * 25.4;

// An index of -1 with a null descriptor means the option was not found.
struct Option
{
    SANE_Int index = -1;
    const SANE_Option_Descriptor* descriptor = nullptr;
};

// Option 0 holds the number of options, so the search starts at 1. A failed count read or a name
// with no match gives the empty Option.
Option findOption(SANE_Handle handle, const char* name)
{
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return {};
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (d && d->name && std::strcmp(d->name, name) == 0)
            return {i, d};
    }
    return {};
}

bool settable(const Option& option)
{
    // True only for an option that is active now and can be set by software.
    return option.descriptor && SANE_OPTION_IS_ACTIVE(option.descriptor->cap) &&
           SANE_OPTION_IS_SETTABLE(option.descriptor->cap);
}

// Sets a single number, kept within the option's range or moved to the nearest value of its list.
SANE_Status setNumber(SANE_Handle handle, const char* name, double value)
{
    const Option option = findOption(handle, name);
    // Only single-word options are taken; an array option, whose size is larger than one word, is
    // refused.
    if (!settable(option) || option.descriptor->size != sizeof(SANE_Word))
        return SANE_STATUS_UNSUPPORTED;
    const SANE_Option_Descriptor& d = *option.descriptor;
    const bool fixed = d.type == SANE_TYPE_FIXED;
    if (!fixed && d.type != SANE_TYPE_INT)
        return SANE_STATUS_UNSUPPORTED;
    // Fixed-point words are converted through SANE_UNFIX, and integers are used as they are.
    auto toDouble = [fixed](SANE_Word word) { return fixed ? SANE_UNFIX(word) : double(word); };
    // A range clamps the value: with a range of 50 to 600, a value of 30 becomes 50 and 100 stays
    // 100.
    if (d.constraint_type == SANE_CONSTRAINT_RANGE && d.constraint.range) {
        value = std::max(value, toDouble(d.constraint.range->min));
        value = std::min(value, toDouble(d.constraint.range->max));
    } else if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list &&
               d.constraint.word_list[0] > 0) {
        // The list's first word is its length, and the entries follow from index 1. With the list
        // {3, 75, 150, 300} and a value of 100, 75 is 25 away and 150 is 50 away, so 75 is set.
        // The strict < keeps the earlier entry on a tie.
        double best = toDouble(d.constraint.word_list[1]);
        for (SANE_Int i = 1; i <= d.constraint.word_list[0]; ++i) {
            const double candidate = toDouble(d.constraint.word_list[i]);
            if (std::abs(candidate - value) < std::abs(best - value))
                best = candidate;
        }
        value = best;
    }
    // Integers are rounded to the nearest whole number with std::lround, so 2.5 becomes 3.
    SANE_Word word = fixed ? SANE_FIX(value) : SANE_Word(std::lround(value));
    return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, &word, nullptr);
}

// Returns 0 when the option is missing, inactive or not a single word, or when its value cannot be
// read.
double readNumber(SANE_Handle handle, const char* name)
{
    const Option option = findOption(handle, name);
    if (!option.descriptor || !SANE_OPTION_IS_ACTIVE(option.descriptor->cap) ||
        option.descriptor->size != sizeof(SANE_Word))
        return 0;
    SANE_Word word = 0;
    if (sane_control_option(handle, option.index, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD)
        return 0;
    return option.descriptor->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

// Sets a string option to the first entry of its list that choose() accepts; nothing when none does.
template <typename Choose> SANE_Status chooseString(SANE_Handle handle, const char* name, Choose choose)
{
    const Option option = findOption(handle, name);
    // Only string options limited to a list are chosen this way; any other option gives
    // UNSUPPORTED.
    if (!settable(option) || option.descriptor->type != SANE_TYPE_STRING ||
        option.descriptor->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return SANE_STATUS_UNSUPPORTED;
    for (const SANE_String_Const* entry = option.descriptor->constraint.string_list; entry && *entry;
         ++entry) {
        if (!choose(QString::fromUtf8(*entry)))
            continue;
        QByteArray value(*entry);
        // SANE copies the option's full size from the buffer, so the value is padded with NULs up
        // to the descriptor's size and always keeps a terminator.
        value.resize(std::max<qsizetype>(option.descriptor->size, value.size() + 1), '\0');
        return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
    }
    return SANE_STATUS_UNSUPPORTED;
}

// Converts the text by the option's type. For booleans, only "yes", "true" or "1" (any case,
// spaces trimmed) mean true, and anything else means false. Numbers go through setNumber, so they
// are clamped or moved to a listed value, and text that is not a number gives INVAL. A button is
// pressed without a value.
SANE_Status setText(SANE_Handle handle, const QByteArray& name, const QString& text)
{
    const Option option = findOption(handle, name.constData());
    if (!option.descriptor)
        return SANE_STATUS_UNSUPPORTED;
    const SANE_Option_Descriptor& d = *option.descriptor;
    switch (d.type) {
    case SANE_TYPE_BOOL: {
        const QString t = text.trimmed().toLower();
        SANE_Bool value = (t == u"yes" || t == u"true" || t == u"1") ? SANE_TRUE : SANE_FALSE;
        return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, &value, nullptr);
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            return SANE_STATUS_INVAL;
        return setNumber(handle, name.constData(), number);
    }
    case SANE_TYPE_STRING: {
        QByteArray value = text.toUtf8();
        // Padded for the same reason as in chooseString.
        value.resize(std::max<qsizetype>(d.size, value.size() + 1), '\0');
        return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
    }
    case SANE_TYPE_BUTTON:
        return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, nullptr, nullptr);
    default:
        return SANE_STATUS_UNSUPPORTED;
    }
}

// An exact "color" matches. Otherwise the name must contain "color" or "colour" and contain
// neither "lineart" nor "halftone", so "Color Lineart" is rejected.
bool isColourMode(const QString& mode)
{
    const QString m = mode.toLower();
    return m == u"color" || ((m.contains(u"color") || m.contains(u"colour")) && !m.contains(u"lineart") &&
                             !m.contains(u"halftone"));
}

// Accepts feeder sources but not duplex or back-side ones: "ADF Front" passes, "ADF Duplex" does
// not.
bool isFeeder(const QString& source)
{
    const QString s = source.toLower();
    return (s.contains(u"adf") || s.contains(u"feeder")) && !s.contains(u"duplex") && !s.contains(u"back");
}

// One frame's samples as 8-bit values: sample i of row y, channel c of channels.
quint8 sample(const QByteArray& data, const SANE_Parameters& p, int y, int x, int c, int channels)
{
    // Rows start bytes_per_line apart, which may be more than the row's pixel bytes.
    const char* row = data.constData() + qsizetype(y) * p.bytes_per_line;
    if (p.depth == 1) {
        // At depth 1 the most significant bit comes first and a set bit is black. For x = 10 the
        // bit is in byte 1, shifted right by 7 - 2 = 5.
        const bool black = (quint8(row[x / 8]) >> (7 - x % 8)) & 1;
        return black ? 0 : 255;
    }
    if (p.depth == 16) {
        quint16 value = 0;
        // 16-bit samples are copied in host byte order, and only the high byte is kept.
        std::memcpy(&value, row + (qsizetype(x) * channels + c) * 2, 2);
        return quint8(value >> 8);
    }
    // Any other depth is taken as one byte per sample.
    return quint8(row[qsizetype(x) * channels + c]);
}

} // namespace

// Holds the requested name, the name actually opened, the handle, whether this device holds a use
// of SANE, and the extra options that configure applies.
struct SaneSource::Device
{
    // Destroying the device releases its handle and its use of SANE.
    ~Device() { close(); }

    QString requested;
    QString opened;
    SANE_Handle handle = nullptr;
    bool usingSane = false;
    QList<QPair<QByteArray, QString>> extras;

    QString shownName() const { return opened.isEmpty() ? requested : opened; }

    ScanError error(SANE_Status status, const QString& what) const
    {
        // Without any name, the error uses a placeholder for the device.
        const QString device =
            shownName().isEmpty() ? QStringLiteral("(the first scanner found)") : shownName();
        return ScanError{int(status),
                         QStringLiteral("The scanner \"%1\" %2: %3.").arg(device, what, statusText(status))};
    }

    std::optional<ScanError> open();
    std::optional<ScanError> configure();
    ScanResult scan();
    void close();
};

// Returns at once when a handle is already open. The recursive saneMutex lets a thread that
// already holds it, such as the checkAvailable worker, lock it again.
std::optional<ScanError> SaneSource::Device::open()
{
    const std::lock_guard lock(saneMutex);
    if (handle)
        return std::nullopt;
    if (!usingSane) {
        const SANE_Status status = useSane();
        if (status != SANE_STATUS_GOOD)
            return error(status, QStringLiteral("cannot be reached, as SANE does not start"));
        usingSane = true;
    }
    QByteArray name = requested.toLocal8Bit();
    if (name.isEmpty()) {
        const SANE_Device** devices = nullptr;
        // SANE_FALSE asks for network devices too, which is why the search can take seconds.
        const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
        if (status != SANE_STATUS_GOOD)
            return error(status, QStringLiteral("cannot be found"));
        if (!devices || !devices[0])
            return ScanError{
                int(ScanStatus::Invalid),
                QStringLiteral("No scanner was found. Connect and switch on the scanner, or name "
                               "the scanner or an image folder in kvd.ini ([Scanner] Device).")};
        // The first device's name is copied into the QByteArray before anything else can free the
        // list.
        name = devices[0]->name;
    }
    const SANE_Status status = sane_open(name.constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        handle = nullptr;
        // The attempted name is stored even on failure, so the error names the device that was
        // tried.
        opened = QString::fromLocal8Bit(name);
        return error(status, QStringLiteral("cannot be opened"));
    }
    opened = QString::fromLocal8Bit(name);
    // A configuration error closes the device and drops its use of SANE, so the next open starts
    // over.
    if (auto failed = configure()) {
        close();
        return failed;
    }
    return std::nullopt;
}

// Colour, 100 dots per inch, the whole legal page, the document feeder where there is one; the options a
// device lacks are left as they are. Then the further options of the setting.
std::optional<ScanError> SaneSource::Device::configure()
{
    // The result is ignored: a device without a feeder keeps its default source.
    chooseString(handle, SANE_NAME_SCAN_SOURCE, isFeeder);
    // An entry exactly named "Color" is preferred; otherwise the first entry that isColourMode
    // accepts is chosen.
    if (chooseString(handle, SANE_NAME_SCAN_MODE, [](const QString& m) { return m == u"Color"; }) !=
        SANE_STATUS_GOOD)
        chooseString(handle, SANE_NAME_SCAN_MODE, isColourMode);
    setNumber(handle, SANE_NAME_SCAN_RESOLUTION, PageDotsPerInch);
    const Option left = findOption(handle, SANE_NAME_SCAN_TL_X);
    // The area is set only when the top-left X coordinate is measured in millimetres. setNumber
    // clamps each corner to the device's range, so a smaller bed covers as much of the sheet as it
    // can.
    if (left.descriptor && left.descriptor->unit == SANE_UNIT_MM) {
        setNumber(handle, SANE_NAME_SCAN_TL_X, 0);
        setNumber(handle, SANE_NAME_SCAN_TL_Y, 0);
        setNumber(handle, SANE_NAME_SCAN_BR_X, LegalWidthMm);
        setNumber(handle, SANE_NAME_SCAN_BR_Y, LegalHeightMm);
    }
    // The extra options come after the standard ones, so they can override them. The first one the
    // device refuses makes the whole open fail.
    for (const auto& [option, value] : std::as_const(extras)) {
        const SANE_Status status = setText(handle, option, value);
        if (status != SANE_STATUS_GOOD)
            return error(
                status,
                QStringLiteral("does not take the setting %1=%2").arg(QString::fromLatin1(option), value));
    }
    return std::nullopt;
}

ScanResult SaneSource::Device::scan()
{
    // Holds saneMutex for the whole page. It loops until a frame reports last_frame, so a device
    // that sends red, green and blue as separate frames is read in several passes.
    const std::lock_guard lock(saneMutex);
    SANE_Parameters params{};
    QImage image;
    // One 64 KiB read buffer is reused for every read of every frame.
    QByteArray buffer(64 * 1024, '\0');
    for (bool last = false; !last;) {
        SANE_Status status = sane_start(handle);
        if (status != SANE_STATUS_GOOD) {
            // Each failure cancels the scan, so the device can start afresh next time.
            sane_cancel(handle);
            return ScanResult::failure(error(status, QStringLiteral("cannot scan the sheet")));
        }
        status = sane_get_parameters(handle, &params);
        if (status != SANE_STATUS_GOOD) {
            sane_cancel(handle);
            return ScanResult::failure(error(status, QStringLiteral("cannot scan the sheet")));
        }
        QByteArray frame;
        for (;;) {
            SANE_Int length = 0;
            status = sane_read(handle, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()),
                               &length);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD) {
                sane_cancel(handle);
                return ScanResult::failure(error(status, QStringLiteral("stopped while scanning the sheet")));
            }
            frame.append(buffer.constData(), length);
        }
        const int width = params.pixels_per_line;
        // When lines is not known in advance, it is derived from the data: 1,000,000 bytes at
        // 3,000 bytes per line give 333 lines.
        const int lines = params.bytes_per_line > 0
                              ? (params.lines > 0 ? params.lines : int(frame.size() / params.bytes_per_line))
                              : 0;
        // A frame with no pixels, no lines or fewer bytes than lines times bytes_per_line is
        // rejected as incomplete.
        if (width <= 0 || lines <= 0 || frame.size() < qsizetype(lines) * params.bytes_per_line) {
            sane_cancel(handle);
            return ScanResult::failure(
                error(SANE_STATUS_IO_ERROR, QStringLiteral("delivered an incomplete image of the sheet")));
        }
        // The first frame sets the image size; later frames fill only the overlap, bounded by
        // std::min.
        if (image.isNull()) {
            image = QImage(width, lines, QImage::Format_RGB32);
            // The image starts black, so channels that no single-colour frame has filled yet are
            // zero.
            image.fill(Qt::black);
        }
        const int channels = params.format == SANE_FRAME_RGB ? 3 : 1;
        for (int y = 0; y < std::min(lines, image.height()); ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < std::min(width, image.width()); ++x) {
                const quint8 first = sample(frame, params, y, x, 0, channels);
                switch (params.format) {
                case SANE_FRAME_RGB:
                    out[x] =
                        qRgb(first, sample(frame, params, y, x, 1, 3), sample(frame, params, y, x, 2, 3));
                    break;
                // A single-colour frame replaces only its own channel and keeps the other two from
                // earlier frames.
                case SANE_FRAME_RED:
                    out[x] = qRgb(first, qGreen(out[x]), qBlue(out[x]));
                    break;
                case SANE_FRAME_GREEN:
                    out[x] = qRgb(qRed(out[x]), first, qBlue(out[x]));
                    break;
                case SANE_FRAME_BLUE:
                    out[x] = qRgb(qRed(out[x]), qGreen(out[x]), first);
                    break;
                // Grey frames copy the one sample into all three channels.
                default:
                    out[x] = qRgb(first, first, first);
                    break;
                }
            }
        }
        last = params.last_frame;
    }
    // Cancelling after the last frame ends this page, so the next sane_start begins a new sheet.
    sane_cancel(handle);
    // The resolution is read back because the device may have moved it to a value it supports;
    // readNumber gives 0 when it cannot be read.
    return ScanResult::page(toPageImage(image, readNumber(handle, SANE_NAME_SCAN_RESOLUTION)));
}

// After the first call the handle is null and usingSane is false, so a later call closes nothing
// more and leaves SANE alone.
void SaneSource::Device::close()
{
    const std::lock_guard lock(saneMutex);
    if (handle)
        sane_close(handle);
    handle = nullptr;
    if (usingSane)
        leaveSane();
    usingSane = false;
}

// The checks waiting for a search of theirs, and whether the source has abandoned them.
struct SaneSource::Checks
{
    // The mutex guards abandoned and the outcomes of the checks, and changed wakes the callers
    // waiting for them.
    std::mutex mutex;
    std::condition_variable changed;
    bool abandoned = false;
};

SaneSource::SaneSource(QString deviceName)
    : m_device(std::make_shared<Device>()), m_checks(std::make_shared<Checks>())
{
    m_device->requested = std::move(deviceName);
}

// The device closes with the last search that still holds it.
SaneSource::~SaneSource() = default;

// configure runs only right after sane_open, so a device that is already open keeps its settings
// until it is opened again.
void SaneSource::setExtraOptions(QList<QPair<QByteArray, QString>> options)
{
    m_device->extras = std::move(options);
}

QString SaneSource::deviceName() const
{
    return m_device->shownName();
}

QString SaneSource::description() const
{
    return m_device->shownName().isEmpty() ? QStringLiteral("the first scanner found")
                                           : QStringLiteral("the scanner \"%1\"").arg(m_device->shownName());
}

// Finding and opening the device may take seconds (network scanners are asked) and cannot be broken off. It
// runs on a worker of its own that shares the device and the waits, so that an abandoned check returns at
// once while the worker ends on its own. A worker whose check was abandoned closes the device again before it
// lets SANE go, so the device is free for whoever comes next.
std::optional<ScanError> SaneSource::checkAvailable()
{
    // Shared with the worker, because the worker may still write to it after this call has
    // returned.
    struct Outcome
    {
        bool done = false;
        std::optional<ScanError> error;
    };
    const std::shared_ptr<Checks> checks = m_checks;
    const auto outcome = std::make_shared<Outcome>();
    // The lock is held from here until the wait, and the worker needs it to store its result, so
    // the result cannot be missed.
    std::unique_lock lock(checks->mutex);
    // Once the checks were abandoned, no search is started and the call goes straight to
    // Cancelled.
    if (!checks->abandoned) {
        {
            const std::lock_guard counting(searchesMutex);
            ++searches;
        }
        // The worker holds shared pointers to the device, the checks and the outcome, so all three
        // live as long as it does, even after the source is gone.
        std::thread([device = m_device, checks, outcome] {
            {
                const std::lock_guard sane(saneMutex);
                std::optional<ScanError> error = device->open();
                const std::lock_guard done(checks->mutex);
                // The result of an abandoned check is no longer wanted, so the worker closes the
                // device it may have just opened.
                if (checks->abandoned)
                    device->close();
                outcome->error = std::move(error);
                outcome->done = true;
                checks->changed.notify_all();
            }
            // The count drops only after SANE and the check's lock are released, so
            // waitForSearches does not return while this worker still holds them.
            const std::lock_guard counting(searchesMutex);
            if (--searches == 0)
                searchesEnded.notify_all();
        }).detach();
        // Wakes when the worker is done or the checks are abandoned, whichever comes first.
        checks->changed.wait(lock, [&] { return outcome->done || checks->abandoned; });
    }
    if (outcome->done)
        return outcome->error;
    const QString device =
        m_device->requested.isEmpty() ? QStringLiteral("(the first scanner found)") : m_device->requested;
    // Reached only when the checks were abandoned before the worker finished, or before this check
    // began.
    return ScanError{int(ScanStatus::Cancelled),
                     QStringLiteral("The search for the scanner \"%1\" was given up.").arg(device)};
}

bool SaneSource::waitForSearches(int milliseconds)
{
    std::unique_lock lock(searchesMutex);
    // Returns false when searches are still running after the timeout.
    return searchesEnded.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [] { return searches == 0; });
}

// Wakes every check of this source that is waiting, and any later check returns Cancelled at once.
void SaneSource::abandonChecks()
{
    const std::lock_guard lock(m_checks->mutex);
    m_checks->abandoned = true;
    m_checks->changed.notify_all();
}

ScanResult SaneSource::acquirePage()
{
    // Opens the device only if it is not open yet, then scans; both steps take saneMutex.
    if (auto failed = m_device->open())
        return ScanResult::failure(*failed);
    return m_device->scan();
}

// Takes its own use of SANE for the listing. The names are copied before leaveSane, since
// sane_exit may run there if no one else uses SANE. On success, *error is set to nullopt.
QStringList SaneSource::deviceNames(std::optional<ScanError>* error)
{
    const std::lock_guard lock(saneMutex);
    QStringList names;
    SANE_Status status = useSane();
    if (status == SANE_STATUS_GOOD) {
        const SANE_Device** devices = nullptr;
        status = sane_get_devices(&devices, SANE_FALSE);
        for (int i = 0; status == SANE_STATUS_GOOD && devices && devices[i]; ++i)
            names << QString::fromLocal8Bit(devices[i]->name);
        leaveSane();
    }
    if (error)
        *error = status == SANE_STATUS_GOOD
                     ? std::nullopt
                     : std::optional<ScanError>(ScanError{
                           int(status),
                           QStringLiteral("The scanners cannot be listed: %1.").arg(statusText(status))});
    return names;
}

} // namespace kvd
