/*
 * Turns a sitting in progress into journal text and back, and manages the journal files in a
 * program folder. encodeSitting writes the fixed lines and appends a SHA-256 check of everything
 * above it. decodeSitting accepts a text only when the header, check, line order and every value
 * pass; otherwise it returns nullopt with a reason. SittingJournal wraps one file path: startNew
 * picks an unused name, write replaces the file through writeGeneratedFile, and read limits the
 * bytes read before decoding. setAside or remove then retire the file.
 */
#include "core/SittingJournal.h"

#include "core/GeneratedFile.h"
#include "records/AnswerSections.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace kvd {

namespace {

constexpr QLatin1StringView FirstLine{"KVD sitting journal 1"};
constexpr QLatin1StringView StampFormat{"yyyyMMddhhmmss"};
constexpr QLatin1StringView JournalSuffix{".JNL"};
constexpr QLatin1StringView SetAsideSuffix{".BAD"};
// read() asks for one byte past this limit, so a longer file is recognised without being loaded
// whole.
constexpr qsizetype LargestJournal = 4096; // a whole one is under 1 KiB

const QStringList& keys()
{
    static const QStringList names{u"Language"_s, u"Item"_s,   u"Answers"_s,
                                   u"Stopped"_s,  u"Client"_s, u"Check"_s};
    return names;
}

QByteArray checkOf(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

bool isDigits(const QString& text, QChar highest)
{
    return std::all_of(text.begin(), text.end(), [highest](QChar c) { return c >= u'0' && c <= highest; });
}

// The values of the lines after the first, in the order of keys(); empty when a line is missing, out of
// order or extra.
QStringList lineValues(const QList<QByteArray>& lines)
{
    QStringList values;
    // Seven lines are required: the header plus one per key. The final newline is chopped before
    // splitting, so a trailing blank line also fails here.
    if (lines.size() != keys().size() + 1)
        return {};
    for (qsizetype i = 0; i < keys().size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i + 1));
        const QString start = keys().at(i) + u'=';
        if (!line.startsWith(start))
            return {};
        values.append(line.mid(start.size()));
    }
    return values;
}

// Fills *problem and gives nullopt, so each rejection in decodeSitting and read is a single
// return.
std::optional<SittingProgress> damaged(QString* problem, const QString& what)
{
    *problem = what;
    return std::nullopt;
}

} // namespace

QString SittingProgress::clientName() const
{
    return client.trimmed(Field::Name);
}

QByteArray encodeSitting(const SittingProgress& progress)
{
    QByteArray text = QByteArray(FirstLine.data(), FirstLine.size()) + '\n';
    text += "Language=" + progress.language.toUtf8() + '\n';
    text += "Item=" + QByteArray::number(progress.item) + '\n';
    text += "Answers=" + progress.answers.toLatin1() + '\n';
    text += "Stopped=" + progress.stopped.toString(Qt::ISODate).toLatin1() + '\n';
    text += "Client=" + progress.client.bytes().toHex() + '\n';
    // The check covers the header and every key line including their newlines, so decodeSitting
    // must hash exactly the bytes before "Check=".
    return text + "Check=" + checkOf(text) + '\n';
}

std::optional<SittingProgress> decodeSitting(const QByteArray& text, QString* problem)
{
    // The last "Check=" is taken, so the checked text is everything before the final line.
    const qsizetype checkAt = text.lastIndexOf("Check=");
    if (!text.startsWith(QByteArray(FirstLine.data(), FirstLine.size()) + '\n'))
        return damaged(problem, u"it is not a sitting journal of this program"_s);
    // Offset 6 skips "Check=", and chopped(1) drops the closing newline. A text without that
    // newline, or whose hash differs, is reported as cut short or changed.
    if (!text.endsWith('\n') || checkAt < 0 ||
        text.mid(checkAt + 6).chopped(1) != checkOf(text.left(checkAt)))
        return damaged(problem, u"it was cut short or changed after it was written"_s);
    const QStringList values = lineValues(text.chopped(1).split('\n'));
    if (values.isEmpty())
        return damaged(problem, u"its lines are not the ones a journal holds"_s);

    SittingProgress progress;
    progress.language = values.at(0);
    bool number = false;
    progress.item = values.at(1).toInt(&number);
    progress.answers = values.at(2);
    progress.stopped = QDateTime::fromString(values.at(3), Qt::ISODate);
    const QByteArray record = QByteArray::fromHex(values.at(4).toLatin1());
    // The record is re-encoded and compared with its text, which rejects upper-case or stray
    // characters that fromHex would accept or skip. The answers must be ItemCount digits from 0 to
    // 5.
    if (progress.language.isEmpty() || !number || progress.item < 1 || progress.item > ItemCount ||
        progress.answers.size() != ItemCount || !isDigits(progress.answers, u'5') ||
        !progress.stopped.isValid() || values.at(4).size() != 2 * ClientRecord::Size ||
        record.toHex() != values.at(4).toLatin1())
        return damaged(problem, u"a value in it is out of range"_s);
    // With item 87 shown, the first 86 answers must all be nonzero.
    if (progress.answers.left(progress.item - 1).contains(u'0'))
        return damaged(problem, u"an item before the one shown is unanswered"_s);
    progress.client = ClientRecord::fromBytes(record);
    return progress;
}

SittingJournal SittingJournal::startNew(const QString& programFolder, const QDateTime& started)
{
    const QDir folder(programFolder);
    QDateTime stamp = started;
    // Adds one second at a time until neither a .JNL nor a .BAD of that stamp exists. Two sittings
    // started in the same second, or a set-aside journal, therefore never share a name.
    for (;;) {
        const QString name = u"SITTING-"_s + stamp.toString(StampFormat);
        if (!folder.exists(name + JournalSuffix) && !folder.exists(name + SetAsideSuffix))
            return SittingJournal(folder.filePath(name + JournalSuffix));
        stamp = stamp.addSecs(1);
    }
}

QList<SittingJournal> SittingJournal::inFolder(const QString& programFolder)
{
    const QDir folder(programFolder);
    QList<SittingJournal> journals;
    const QStringList names = folder.entryList({u"SITTING-*"_s + JournalSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // The wildcard also matches names such as SITTING-x.JNL; the pattern keeps only those with
        // a 14-digit stamp.
        if (isSittingJournalName(name) && name.endsWith(JournalSuffix))
            journals.append(SittingJournal(folder.filePath(name)));
    }
    return journals;
}

bool SittingJournal::write(const SittingProgress& progress, QString* error) const
{
    return writeGeneratedFile(m_path, encodeSitting(progress), error,
                              GeneratedFile::Durable | GeneratedFile::Private);
}

std::optional<SittingProgress> SittingJournal::read(QString* problem) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(problem, file.errorString());
    const QByteArray text = file.read(LargestJournal + 1);
    if (file.error() != QFileDevice::NoError)
        return damaged(problem, file.errorString());
    if (text.size() > LargestJournal)
        return damaged(problem, u"it is far longer than a journal"_s);
    return decodeSitting(text, problem);
}

bool SittingJournal::remove(QString* error) const
{
    // A file that is already gone (ENOENT) counts as removed.
    if (std::remove(QFile::encodeName(m_path).constData()) == 0 || errno == ENOENT)
        return true;
    *error = qt_error_string(errno);
    return false;
}

QString SittingJournal::setAside(QString* error) const
{
    QString target = m_path;
    // Only a trailing .JNL is replaced; any other path simply gets .BAD appended.
    if (target.endsWith(JournalSuffix))
        target.chop(JournalSuffix.size());
    target += SetAsideSuffix;
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) == 0)
        return target;
    *error = qt_error_string(errno);
    return QString();
}

bool isSittingJournalName(const QString& fileName)
{
    static const QRegularExpression pattern(u"^SITTING-[0-9]{14}\\.(JNL|BAD)$"_s);
    return pattern.match(fileName).hasMatch();
}

} // namespace kvd
