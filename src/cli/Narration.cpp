/*
 * Turns one language's instruction texts and question table into a list of narration clips, then
 * has espeak-ng speak them into WAVE files. narrationClips feeds every named clip through
 * ClipCollector. The collector keeps each name once in first-seen order and stops at the first bad
 * name or conflicting text. generateClips checks the target folder, then speaks all clips with a
 * few espeak-ng processes at a time into a separate building folder. Only when every clip
 * succeeded does it remove the old folder and give the building folder its name. checkClipFolders
 * lets a caller refuse links or files among the clip folders before anything is built.
 */
#include "cli/Narration.h"

#include "cli/QuestionTables.h"
#include "records/PrintableValue.h"

#include "core/GeneratedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <memory>

namespace kvdcli {

namespace {

// Only ASCII letters, digits, underscore and hyphen are allowed, so a name cannot carry a path
// separator, dot or space into name.wav.
bool isPlainClipName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return pattern.match(name).hasMatch();
}

class ClipCollector
{
public:
    // An empty name means the cell names no clip, and it is skipped without error. A repeated name
    // is accepted only when its text matches the first one's after whitespace is simplified; the
    // first text is the one kept and spoken.
    bool add(const QString& rawName, const QString& rawText, const QString& where)
    {
        const QString name = rawName.trimmed();
        const QString text = rawText.trimmed();
        if (name.isEmpty())
            return true;
        if (!isPlainClipName(name))
            return failed(QStringLiteral("%1: the clip name \"%2\" is not a plain file name")
                              .arg(where, kvd::printableValue(name)));
        if (text.isEmpty())
            return failed(QStringLiteral("%1: the clip %2 has no text to speak").arg(where, name));
        const auto known = m_textOf.constFind(name);
        if (known == m_textOf.cend()) {
            m_textOf.insert(name, text);
            m_clips.append({name, text});
        } else if (known->simplified() != text.simplified()) {
            return failed(QStringLiteral("%1: the clip %2 stands for \"%3\" and for \"%4\"")
                              .arg(where, name, kvd::printableValue(*known), kvd::printableValue(text)));
        }
        return true;
    }

    QList<Clip> clips() const { return m_clips; }
    QString error() const { return m_error; }

private:
    // Keeps the message for error() and returns false, so add can return its result directly.
    bool failed(const QString& message)
    {
        m_error = message;
        return false;
    }

    // m_textOf finds a name's text quickly; m_clips holds the same clips in the order they were
    // first added.
    QHash<QString, QString> m_textOf;
    QList<Clip> m_clips;
    QString m_error;
};

// A text as espeak-ng should hear it. The lines of a paragraph are joined into one; a blank line ends a
// paragraph, and a line indented by four or more spaces (a list entry such as a rating-scale answer) stands
// on its own. Each part is closed with a full stop unless it ends in punctuation, so that it ends with a
// pause.
QString spokenParagraphs(const QStringList& lines)
{
    QStringList spoken;
    QString part;
    // Closes the current part: whitespace is simplified and a full stop is added unless the part
    // already ends in one of .!?:;, so "Read carefully" becomes "Read carefully.". A part that is
    // only whitespace is dropped.
    const auto endPart = [&spoken, &part] {
        part = part.simplified();
        if (!part.isEmpty()) {
            if (!QStringLiteral(".!?:;,").contains(part.back()))
                part += u'.';
            spoken.append(part);
        }
        part.clear();
    };
    // Trace: the lines "Mark one", "answer", "", "    1 Never" give "Mark one answer. 1 Never.".
    // The blank line ends the first part; the indented line ends the empty part before it and is
    // then closed on its own.
    for (const QString& line : lines) {
        const bool listEntry = line.startsWith(QStringLiteral("    ")) && !line.trimmed().isEmpty();
        if (line.trimmed().isEmpty() || listEntry)
            endPart();
        part += line + u' ';
        if (listEntry)
            endPart();
    }
    endPart();
    return spoken.join(u' ');
}

struct Running
{
    std::unique_ptr<QProcess> process;
    Clip clip;
};

std::unique_ptr<QProcess> startSpeaking(const QString& espeak, const QString& voice, const Clip& clip,
                                        const QString& folder)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // -b 1 tells espeak-ng its input is UTF-8, matching the toUtf8 bytes written below. -w writes
    // the wave to name.wav in folder, and --stdin reads the text from the pipe.
    process->start(espeak, {QStringLiteral("-v"), voice, QStringLiteral("-b"), QStringLiteral("1"),
                            QStringLiteral("-w"), QDir(folder).filePath(clip.name + QStringLiteral(".wav")),
                            QStringLiteral("--stdin")});
    // Hand over the whole text now: the pipe holds it, so the process speaks while others are waited for.
    if (process->waitForStarted(-1)) {
        process->write(clip.text.toUtf8());
        process->waitForBytesWritten(-1);
    }
    // The write channel is closed even when the start failed, so a started espeak-ng always sees
    // end of input and finishes.
    process->closeWriteChannel();
    return process;
}

// Waits for one espeak-ng run; an empty text when it made its clip.
QString finishSpeaking(Running& run, const QString& folder)
{
    QProcess& process = *run.process;
    process.waitForFinished(-1);
    const QString wave = QDir(folder).filePath(run.clip.name + QStringLiteral(".wav"));
    // A clip counts as made only when the process exited normally with code 0 and left a file
    // larger than 44 bytes.
    const bool made = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                      QFileInfo(wave).size() > 44; // more than a bare WAVE header
    if (made)
        return QString();
    // When espeak-ng could not start, Qt's error text is the reason. Otherwise its standard error
    // is used, and when that is empty, the exit code.
    const QString reason = process.error() == QProcess::FailedToStart
                               ? process.errorString()
                               : QString::fromLocal8Bit(process.readAllStandardError()).simplified();
    return QStringLiteral("espeak-ng could not make the clip %1 (%2)")
        .arg(run.clip.name,
             reason.isEmpty() ? QStringLiteral("exit code %1").arg(process.exitCode()) : reason);
}

bool speakAll(const QString& espeak, const QString& voice, const QList<Clip>& clips, const QString& folder,
              QString* error)
{
    // One more process than the ideal thread count, kept between 2 and 4: 1 thread gives 2, 2
    // threads give 3, 8 threads give 4.
    const int parallel = std::clamp(QThread::idealThreadCount() + 1, 2, 4);
    std::vector<Running> running;
    qsizetype next = 0;
    // Runs are finished in start order: the list is topped up to parallel runs, then the oldest is
    // waited for. The loop ends once every clip has started and every run has finished, and on
    // success error is left empty.
    while (next < clips.size() || !running.empty()) {
        while (int(running.size()) < parallel && next < clips.size()) {
            running.push_back({startSpeaking(espeak, voice, clips.at(next), folder), clips.at(next)});
            ++next;
        }
        *error = finishSpeaking(running.front(), folder);
        running.erase(running.begin());
        if (!error->isEmpty())
            return false; // the other runs end when they are destroyed
    }
    return true;
}

} // namespace

QStringList spokenInstructionTexts(const kvd::InstructionTexts& texts)
{
    QStringList spoken;
    for (const QStringList& text : texts)
        spoken.append(spokenParagraphs(text));
    return spoken;
}

std::optional<QList<Clip>> narrationClips(const TsvTable& table, const QStringList& instructionTexts,
                                          QString* error)
{
    ClipCollector collector;
    bool ok = true;
    // Instruction clips are named Inst0, Inst1, ... by their index and come before the table's
    // clips in the result. Once ok is false, && skips every further add, keeping the collector's
    // first error.
    for (int i = 0; i < instructionTexts.size(); ++i) {
        ok = ok && collector.add(QStringLiteral("Inst%1").arg(i), instructionTexts.at(i),
                                 QStringLiteral("%1-instructions.txt").arg(table.name()));
    }
    for (int row = 0; ok && row < table.rows.size(); ++row) {
        const QString where = table.where(row);
        // Each row offers its statement (QuestionAudio naming the TestQuestion text) and answers 1
        // to 5 (ChoiceAudioN naming ANSWERN). A missing column reads as empty and so names no
        // clip.
        ok = collector.add(questionCell(table, row, QStringLiteral("QuestionAudio")),
                           questionCell(table, row, QStringLiteral("TestQuestion")), where);
        for (int answer = 1; ok && answer <= 5; ++answer) {
            ok = collector.add(questionCell(table, row, QStringLiteral("ChoiceAudio%1").arg(answer)),
                               questionCell(table, row, QStringLiteral("ANSWER%1").arg(answer)), where);
        }
    }
    if (!ok) {
        *error = collector.error();
        return std::nullopt;
    }
    return collector.clips();
}

QString narrationVoice(const QString& language)
{
    // Compared after upper-casing, so "spanish" and "Spanish" also select the Spanish voice.
    return language.toUpper() == QLatin1String("SPANISH") ? QStringLiteral("es") : QStringLiteral("en-us");
}

namespace {

// An empty text when path is a real folder or missing; otherwise why the builder must not use it.
QString folderProblem(const QString& path)
{
    const QFileInfo info(path);
    // The link test comes before exists() and isDir() because those follow the link. A link to a
    // folder would pass them, and a dangling link would count as missing.
    if (info.isSymLink())
        return QStringLiteral("%1 is a symbolic link where the builder keeps a folder of its own; remove the "
                              "link, nothing was written")
            .arg(nativePath(path));
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 is a file where the builder keeps a folder of its own; remove it, nothing "
                              "was written")
            .arg(nativePath(path));
    return QString();
}

} // namespace

bool checkClipFolders(const QString& programDir, const QStringList& languages, QString* error)
{
    const QDir program(programDir);
    // The parents are checked first, so the message names the outermost offending folder; the
    // first problem found ends the check.
    QStringList folders{QStringLiteral("KVDTest"), QStringLiteral("KVDTest/sound")};
    for (const QString& language : languages)
        folders.append(QStringLiteral("KVDTest/sound/") + language);
    for (const QString& folder : folders) {
        *error = folderProblem(program.filePath(folder));
        if (!error->isEmpty())
            return false;
    }
    return true;
}

bool generateClips(const QString& espeak, const QString& voice, const QList<Clip>& clips,
                   const QString& folder, QString* error)
{
    *error = folderProblem(folder);
    if (!error->isEmpty())
        return false;
    const QFileInfo target(folder);
    // target.absolutePath() is the folder's parent, which must exist before a folder can be made
    // beside it.
    if (!QDir().mkpath(target.absolutePath())) {
        *error = QStringLiteral("cannot create the folder %1").arg(nativePath(target.absolutePath()));
        return false;
    }
    QString reason;
    const QString building = kvd::makeBuildingFolder(folder, &reason);
    if (building.isEmpty()) {
        *error = QStringLiteral("cannot create a folder beside %1 (%2)").arg(nativePath(folder), reason);
        return false;
    }
    // A failure here leaves the old folder untouched and removes the partly filled building
    // folder.
    if (!speakAll(espeak, voice, clips, building, error)) {
        QDir(building).removeRecursively();
        return false;
    }
    // The old folder is removed before the building folder takes its name. If either step fails,
    // the building folder is removed and the call fails.
    if ((target.exists() && !QDir(folder).removeRecursively()) || !QDir().rename(building, folder)) {
        QDir(building).removeRecursively();
        *error = QStringLiteral("cannot replace the folder %1").arg(nativePath(folder));
        return false;
    }
    return true;
}

} // namespace kvdcli
