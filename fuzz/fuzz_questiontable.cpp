// The question table of the question database, read by the on-screen test and planned into response grids.
// The input is tab-separated rows of the table's columns (ID, TestQuestion, QuestionAudio, ANSWER1..5,
// ChoiceAudio1..5); each cell is stored as the text it is, so SQLite keeps numbers as numbers and anything
// else as text, as a table edited by hand may hold; an empty cell is NULL.

#include "paperentry/AnswerTypes.h"
#include "presentation/QuestionBank.h"
#include "records/Database.h"
#include "records/Schema.h"

#include "FuzzSupport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr int MaxRows = 400;

void fillTable(const kvd::Database& database, const QByteArray& input)
{
    QSqlDatabase connection = QSqlDatabase::database(database.connectionName(), false);
    const QStringList columns = kvd::questionTableColumns();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery insert(connection);
    if (!connection.transaction() ||
        !insert.prepare(
            QStringLiteral("INSERT INTO English (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','))))
        return;
    const QList<QByteArray> lines = input.split('\n');
    for (qsizetype line = 0; line < lines.size() && line < MaxRows; ++line) {
        const QList<QByteArray> cells = lines.at(line).split('\t');
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QByteArray cell = i < cells.size() ? cells.at(i) : QByteArray();
            insert.bindValue(int(i), cell.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(cell)));
        }
        insert.exec();
    }
    connection.commit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvdfuzz::startApplication();
    const QString path = kvdfuzz::scratchPath(QStringLiteral("KVD32B.MDB"));
    QFile::remove(path);
    if (!kvd::createQuestionDatabase(path).ok())
        qFatal("cannot create %s", qPrintable(path));
    {
        kvd::Database database(QStringLiteral("fuzz-questions"));
        if (!database.open(path).ok())
            qFatal("cannot open %s", qPrintable(path));
        fillTable(database, kvdfuzz::inputBytes(data, size));

        QString error;
        for (const QString& language : kvd::presentationLanguages(database)) {
            if (const auto items = kvd::readQuestionTable(database, language, &error)) {
                for (const kvd::QuestionItem& item : *items) {
                    for (int answer = 1; answer <= kvd::QuestionItem::AnswerSlots; ++answer)
                        (void)item.offers(answer);
                }
            }
        }
        for (const kvd::GridPlan& grid : kvd::planResponseGrids(database, &error)) {
            (void)kvd::optionCount(grid.type);
            (void)kvd::legendOf(grid.type);
        }
    }
    return 0;
}
