#include "supervisor/DelNames.h"

#include "records/ClientStore.h"
#include "reports/ScoreAndPrint.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace kvd {

namespace {

const QString Title = QStringLiteral("Delete Names");

// The report file and the numbered copies (temp1, temp2, ...) in any letter case, and what an interrupted
// write of one of them may have left (".REPORT.PRN.xxxxxx", ".temp3.xxxxxx").
bool isReportFile(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.?(%1|temp[0-9]+)(\\.[A-Za-z0-9]{6})?$")
                                                .arg(QRegularExpression::escape(QString(ReportFileName))),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(fileName);
    // A leading dot and the suffix come together or not at all.
    return match.hasMatch() && fileName.startsWith(u'.') == !match.captured(2).isEmpty();
}

QStringList removeReportFiles(const QString& programFolder)
{
    QStringList left;
    if (programFolder.isEmpty())
        return left;
    const QDir folder(programFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isReportFile(name) && !QFile::remove(folder.filePath(name)))
            left.append(QDir::toNativeSeparators(folder.filePath(name)));
    }
    return left;
}

} // namespace

QString scrambleText(const QString& text, QRandomGenerator& random)
{
    QString result = text;
    for (QChar& c : result) {
        if (c != u' ')
            c = DeletedNameLetters.at(random.bounded(qsizetype(DeletedNameLetters.size())));
    }
    return result;
}

NameDeletion deleteClientNames(ClientStore& store, const QString& programFolder, bool alsoIdNumbers)
{
    NameDeletion deletion;
    QRandomGenerator& random = *QRandomGenerator::system();
    const int current = store.CurrentRecord;
    for (int i = 1; i <= store.RecordCount; ++i) {
        store.CurrentRecord = i;
        ClientRecord& record = store.current();
        if (record.deleteFlag() == 1)
            continue;
        const ClientRecord before = record;
        record.set(Field::Name, scrambleText(record.get(Field::Name), random));
        if (alsoIdNumbers)
            record.set(Field::IDNumber, scrambleText(record.get(Field::IDNumber), random));
        record.set(Field::DeleteFlag, QStringLiteral("1"));
        if (const StorageError error = store.SaveCurrentClient(); !error.ok()) {
            record = before;
            deletion.failedRecord = i;
            deletion.error = error;
            break;
        }
        ++deletion.deleted;
    }
    store.CurrentRecord = current;
    deletion.leftFiles = removeReportFiles(programFolder);
    return deletion;
}

void DelNames(QWidget* parent, ClientStore& store, const QString& programFolder, bool alsoIdNumbers)
{
    const QString warning = QStringLiteral("You are about to delete the Inmate Name and Number from "
                                           "all tests on this diskette. This should not be done "
                                           "until you have printed all reports and are finished "
                                           "with this diskette and ready to return it.\n\n"
                                           "Are you SURE you want to delete Inmate Names and Numbers ?");
    if (MessageBox::show(parent, QStringLiteral("WARNING!"), warning, MessageBox::Critical,
                         MessageBox::Yes | MessageBox::No) != MessageBox::Yes)
        return;

    ShowBusy();
    const NameDeletion deletion = deleteClientNames(store, programFolder, alsoIdNumbers);
    ShowIdle();

    if (deletion.failedRecord != 0) {
        const StorageError& error = deletion.error;
        MessageBox::show(
            parent, Title,
            QStringLiteral(
                "The client file could not be written, so not every name was deleted.\n\nError %1: "
                "%2\n%3\n\nClient %4 and the clients after it were left as they were. Run Delete Names "
                "again once the data disk can be written.")
                .arg(error.code())
                .arg(error.description(), error.detail)
                .arg(deletion.failedRecord),
            MessageBox::Critical);
    }
    if (!deletion.leftFiles.isEmpty()) {
        MessageBox::show(
            parent, Title,
            QStringLiteral("These report files still hold client names and could not be removed:\n"
                           "%1\n\nRemove them by hand.")
                .arg(deletion.leftFiles.join(u'\n')),
            MessageBox::Exclamation);
    }
    if (deletion.failedRecord == 0 && deletion.leftFiles.isEmpty())
        MessageBox::show(parent, QString(), QStringLiteral("Process complete. Press Enter to continue."),
                         MessageBox::NoIcon);
}

} // namespace kvd
