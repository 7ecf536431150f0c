/*
 * Gives the fuzz targets their shared setup: one offscreen QGuiApplication, a temporary folder
 * that lasts for the process, file writing and folder copying that abort on failure, paths inside
 * the repository, and a filled sample client. scratchPath, writeFile and copyFolder all go through
 * scratchFolder, whose temporary folder is created on the first call. startApplication can be
 * called any number of times and builds the application only once.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace kvdfuzz {

void startApplication()
{
    // Never destroyed: the statics of the targets that use it would outlive it.
    static QGuiApplication* app = nullptr;
    if (app)
        return;
    // The platform variable has to be set before the QGuiApplication is constructed, so that the
    // offscreen plugin is chosen and no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because Qt requires them to stay valid for as long as the
    // application object exists.
    static int argc = 1;
    static char name[] = "kvd-fuzz";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
}

QString scratchFolder()
{
    // The static folder is created on the first call and removed by its destructor when the
    // process exits. If it could not be created, nothing else could be tested, so the process
    // aborts.
    static QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::abort();
    }
    return folder.path();
}

QString scratchPath(const QString& name)
{
    return QDir(scratchFolder()).filePath(name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, just like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

void copyFolder(const QString& folder)
{
    const QDir source(folder);
    // QDir::Files lists only the folder's own files, without recursing into subfolders. A file
    // whose name is already in the scratch folder replaces the earlier copy.
    for (const QString& name : source.entryList(QDir::Files)) {
        QFile file(source.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            std::abort();
        }
        writeFile(scratchPath(name), file.readAll());
    }
}

QString sourcePath(const QString& relative)
{
    // KVD_SOURCE_DIR is set at compile time, and relative is resolved against it.
    return QDir(QStringLiteral(KVD_SOURCE_DIR)).filePath(relative);
}

kvd::ClientRecord sampleClient()
{
    using kvd::Field;
    kvd::ClientRecord record;
    const std::pair<Field, const char*> values[] = {
        {Field::Name, "Sample"},
        {Field::IDNumber, "A-1234"},
        {Field::Age, "30"},
        {Field::GENDER, "2"},
        {Field::Race, "3"},
        {Field::Education, "12"},
        {Field::MaritalStatus, "1"},
        {Field::DateOfBirth, "05/17/1975"},
        {Field::TodayDate, "03/02/2024"},
        {Field::AgeAtFirstArrest, "17"},
        {Field::FelonyArrests, "3"},
        {Field::TimeonProbation, "2"},
        {Field::ProbationRevocations, "1"},
        {Field::TimesonParole, "1"},
        {Field::ParoleRevocations, "0"},
        {Field::TimesArrested, "6"},
        {Field::YearsinJailorPrison, "4"},
        {Field::AlcoholArrests, "-1"},
        {Field::DrugArrests, "2"},
        {Field::DuiOrDwiArrests, "0"},
        {Field::EscapeAttempts, "0"},
        {Field::MonthsLeftToServe, "LS"},
        {Field::timeseditted, "0"},
        {Field::DeleteFlag, "0"},
    };
    // Each value is stored as Latin-1 text through the record's own set, so the record's own
    // conversion runs on it.
    for (const auto& [field, value] : values)
        record.set(field, QString::fromLatin1(value));
    QString answers;
    // Each answer digit is (item * 7) % 5, so items 1 to 5 give 2, 4, 1, 3, 0. Because 7 and 5 are
    // coprime, every run of five items gives each digit from 0 to 4 once.
    for (int item = 1; item <= kvd::ClientRecord::AnswerCount; ++item)
        answers += QChar(u'0' + (item * 7) % 5);
    record.set(Field::Answers, answers);
    return record;
}

} // namespace kvdfuzz
