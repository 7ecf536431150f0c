/*
 * Exercises Database and Recordset against real SQLite files made in a fresh temporary folder for
 * each test. Tables come either from the kvd create functions or from raw statements that execSql
 * runs on a connection of its own. Database then opens them to check the table list, the Recordset
 * cursor moves, edits, appends, deletes and added columns. Other tests damage or lock files, or
 * pass in hostile table and column names, and check the DbError kind, code and detail that come
 * back, and that the file is left as it was. Tests that need the sqlite3 shell or the kvd-cli
 * program skip when it cannot be found.
 */
#include "TestSupport.h"
#include "records/Database.h"
#include "records/QuestionTable.h"
#include "records/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kvd;
using namespace Qt::StringLiterals;

namespace {

// Quotes a name as an SQL identifier by doubling each double quote and wrapping the result in
// double quotes, so a"b becomes "a""b"; the setup uses it to create tables and columns whose names
// would otherwise break the statement.
QString quoted(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// Runs statements on a database file through a connection of its own (creating the file when missing).
void execSql(const QString& path, const QStringList& statements)
{
    const QString connection = QStringLiteral("tst-setup");
    {
        // The handle lives in an inner block so that it is destroyed before removeDatabase, which
        // Qt needs in order to remove a connection that is no longer in use; the fixed connection
        // name can then be reused by the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        // All statements run in one transaction, and a failing statement stops the whole test
        // program through qFatal rather than failing one test.
        db.transaction();
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// The values of one column of a recordset, walked from the first row to the end.
QStringList columnValues(Recordset& rs, const QString& column)
{
    QStringList values;
    // Rewinds with moveFirst, so the earlier position of the recordset does not matter, and leaves
    // it past the last row; a null value comes back as an empty string through toString.
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        values.append(rs.value(column).toString());
    return values;
}

QString sqliteShell()
{
    // Empty when no sqlite3 is found on the search path; the tests that start the shell skip in
    // that case.
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private:
    // A new temporary folder for each test, made by init and deleted with its files by cleanup, so
    // files with the same name in different tests never meet.
    QTemporaryDir* m_dir = nullptr;

    QString file(const QString& name) const { return m_dir->filePath(name); }

    // A scanned-client database whose ClientTable holds one row per name, DeleteFlag taken from `flags`.
    QString stagingDatabase(const QStringList& names, const QList<int>& flags = {})
    {
        // The file name is fixed, and createScannedClientDatabase refuses an existing file, so a
        // second call in the same test stops the run.
        const QString path = file(QStringLiteral("scndclnt.mdb"));
        if (!createScannedClientDatabase(path).ok())
            qFatal("cannot create %s", qPrintable(path));
        QStringList inserts;
        for (qsizetype i = 0; i < names.size(); ++i) {
            inserts.append(QStringLiteral("INSERT INTO ClientTable (DeleteFlag, ClientNumber, Name, Answers) "
                                          "VALUES (%1, %2, '%3', '0120')")
                               .arg(flags.value(i))
                               .arg(i + 1)
                               .arg(names.at(i)));
        }
        execSql(path, inserts);
        return path;
    }

private Q_SLOTS:
    // QTest runs init before each test slot and cleanup after it.
    void init() { m_dir = new QTemporaryDir; }
    void cleanup()
    {
        delete m_dir;
        m_dir = nullptr;
    }

    void tableNamesInCreationOrder()
    {
        const QString path = file(QStringLiteral("KVD32B.MDB"));
        // Zeta is created before English and alpha comes last, with an index and a view in
        // between; AUTOINCREMENT together with the insert makes SQLite add its own sqlite_sequence
        // table.
        execSql(path, {QStringLiteral("CREATE TABLE Zeta (a)"),
                       QStringLiteral("CREATE TABLE English (ID INTEGER PRIMARY KEY AUTOINCREMENT, b)"),
                       QStringLiteral("CREATE INDEX ix ON Zeta (a)"),
                       QStringLiteral("CREATE VIEW v AS SELECT 1"), QStringLiteral("CREATE TABLE alpha (c)"),
                       QStringLiteral("INSERT INTO English (b) VALUES (1)")});
        Database db(QStringLiteral("tables"));
        QVERIFY(db.open(path).ok());
        QVERIFY(db.isOpen());
        QCOMPARE(db.path(), path);
        // Only the three tables come back, in creation order rather than by name, so indexes,
        // views and sqlite_sequence are left out.
        QCOMPARE(db.tableNames(),
                 (QStringList{QStringLiteral("Zeta"), QStringLiteral("English"), QStringLiteral("alpha")}));
        Recordset rs;
        // A table that does not exist gives DbError::Other and leaves the recordset closed.
        QCOMPARE(db.openRecordset(QStringLiteral("Missing"), rs).kind, DbError::Other);
        QVERIFY(!rs.isOpen());
    }

    // The one reader of question tables: rows in stored order with the columns asked for; a table without
    // the audio columns still gives the response grids what they read, but not the on-screen test.
    void questionRowsAsStored_data()
    {
        QTest::addColumn<bool>("withAudio");
        QTest::addColumn<bool>("all");
        QTest::newRow("every column") << true << true;
        QTest::newRow("numbering only") << true << false;
        QTest::newRow("no audio columns, numbering only") << false << false;
        QTest::newRow("no audio columns, every column") << false << true;
    }
    void questionRowsAsStored()
    {
        QFETCH(bool, withAudio);
        QFETCH(bool, all);
        const QString path = file(QStringLiteral("KVD32B.MDB"));
        // The empty list makes no English table here, since the CREATE TABLE English that follows
        // would otherwise stop the run.
        QVERIFY(createQuestionDatabase(path, {}).ok());
        // The table has either the full column set with the audio columns or only ID, TestQuestion
        // and two answers; the row with ID 2 is inserted first, and the second row has no ANSWER1.
        execSql(path,
                {withAudio ? QStringLiteral("CREATE TABLE English (ID INTEGER, TestQuestion TEXT, "
                                            "QuestionAudio TEXT, ANSWER1 TEXT, ANSWER2 TEXT, ANSWER3 TEXT, "
                                            "ANSWER4 TEXT, ANSWER5 TEXT, ChoiceAudio1 TEXT, ChoiceAudio2 "
                                            "TEXT, ChoiceAudio3 TEXT, ChoiceAudio4 TEXT, ChoiceAudio5 TEXT)")
                           : QStringLiteral("CREATE TABLE English (ID INTEGER, TestQuestion TEXT, ANSWER1 "
                                            "TEXT, ANSWER2 TEXT)"),
                 QStringLiteral("INSERT INTO English (ID, TestQuestion, ANSWER1, ANSWER2) VALUES (2, 'b', "
                                "'True', 'False')"),
                 QStringLiteral("INSERT INTO English (ID, TestQuestion, ANSWER2) VALUES (1, 'a', 'No')")});
        Database db(QStringLiteral("question-rows"));
        QVERIFY(db.open(path).ok());

        // Numbering reads only part of each row: in the checks below, id and answers[1] are
        // filled, while statement and answers[0] stay empty.
        const QuestionTableRows read = readQuestionRows(
            db, QStringLiteral("English"), all ? QuestionColumns::All : QuestionColumns::Numbering);
        // The row count is known even when the read then fails on a missing column.
        QCOMPARE(read.rowCount, 2);
        // Asking for every column of a table without QuestionAudio fails on that first missing
        // column, sets an error and returns no rows at all.
        if (all && !withAudio) {
            QCOMPARE(read.failure, QuestionTableRows::Failure::MissingColumn);
            QCOMPARE(read.missingColumn, QStringLiteral("QuestionAudio"));
            QVERIFY(!read.error.ok());
            QVERIFY(read.rows.isEmpty());
            return;
        }
        QCOMPARE(read.failure, QuestionTableRows::Failure::None);
        QCOMPARE(read.rows.size(), 2);
        // Row 0 holds ID 2, the first row inserted, so rows keep their stored order rather than ID
        // order.
        QCOMPARE(read.rows[0].id, QStringLiteral("2"));
        QCOMPARE(read.rows[0].answers[1], QStringLiteral("False"));
        QCOMPARE(read.rows[1].id, QStringLiteral("1"));
        QCOMPARE(read.rows[1].answers[1], QStringLiteral("No"));
        QCOMPARE(read.rows[0].statement, all ? QStringLiteral("b") : QString()); // read only when asked for
        QCOMPARE(read.rows[0].answers[0], all ? QStringLiteral("True") : QString());

        // A table that does not exist is reported as CannotOpen, not as a missing column.
        QCOMPARE(readQuestionRows(db, QStringLiteral("Klingon"), QuestionColumns::All).failure,
                 QuestionTableRows::Failure::CannotOpen);
    }

    // Rows come in the order they were stored, not sorted by any column; moves work like a table cursor.
    void rowsInStoredOrderWithCursor()
    {
        const QString path = file(QStringLiteral("KVD32B.MDB"));
        // Called without a list, this makes an English table whose columns are
        // questionTableColumns, as checked below.
        QVERIFY(createQuestionDatabase(path).ok());
        execSql(path,
                {QStringLiteral("INSERT INTO English (ID, TestQuestion, ANSWER1) VALUES (3, 'third', 'x')"),
                 QStringLiteral("INSERT INTO English (ID, TestQuestion, ANSWER1) VALUES (1, 'first', '')"),
                 QStringLiteral("INSERT INTO English (ID, TestQuestion) VALUES (2, 'second')")});
        Database db(QStringLiteral("order"));
        QVERIFY(db.open(path).ok());
        Recordset rs;
        // ENGLISH finds English, since table names match in any case.
        QVERIFY(db.openRecordset(QStringLiteral("ENGLISH"), rs).ok());
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.columns(), questionTableColumns());
        QCOMPARE(rs.rowCount(), 3);

        // Opened on the first row; names of columns match in any case.
        QVERIFY(!rs.atBegin() && !rs.atEnd());
        QCOMPARE(rs.value(QStringLiteral("id")).toInt(), 3);
        QCOMPARE(rs.value(QStringLiteral("testquestion")).toString(), QStringLiteral("third"));
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("ID")).toInt(), 1);
        // ANSWER1 holds an empty string here, which compares equal to QString(); the next row
        // never set ANSWER1, so it reads as null.
        QCOMPARE(rs.value(QStringLiteral("ANSWER1")).toString(), QString());
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("ID")).toInt(), 2);
        QVERIFY(rs.value(QStringLiteral("ANSWER1")).isNull());

        DbError error;
        // An unknown column is reported as Other through the optional error argument.
        rs.value(QStringLiteral("NoSuchColumn"), &error);
        QCOMPARE(error.kind, DbError::Other);

        // Past the last row there is no current row: a read there gives NoCurrentRow with code
        // 3021, and a further moveNext stays at the end.
        rs.moveNext();
        QVERIFY(rs.atEnd() && !rs.atBegin());
        rs.value(QStringLiteral("ID"), &error);
        QCOMPARE(error.kind, DbError::NoCurrentRow);
        QCOMPARE(error.code(), 3021);
        rs.moveNext();
        QVERIFY(rs.atEnd());
        // From the end, movePrevious reaches the last row (ID 2), and two more steps back reach ID
        // 3; one more step goes before the first row, where atBegin holds and a read again gives
        // NoCurrentRow.
        rs.movePrevious();
        QCOMPARE(rs.value(QStringLiteral("ID")).toInt(), 2);
        rs.movePrevious();
        rs.movePrevious();
        QCOMPARE(rs.value(QStringLiteral("ID")).toInt(), 3);
        rs.movePrevious();
        QVERIFY(rs.atBegin() && !rs.atEnd());
        rs.value(QStringLiteral("ID"), &error);
        QCOMPARE(error.kind, DbError::NoCurrentRow);
        // moveNext from before the first row lands on the first row, and a successful read resets
        // the error passed in to ok.
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("ID"), &error).toInt(), 3);
        QVERIFY(error.ok());
        rs.moveLast();
        QCOMPARE(rs.value(QStringLiteral("ID")).toInt(), 2);
        rs.moveFirst();
        QCOMPARE(rs.value(QStringLiteral("ID")).toInt(), 3);

        // After close a read gives Other, not NoCurrentRow.
        rs.close();
        QVERIFY(!rs.isOpen());
        rs.value(QStringLiteral("ID"), &error);
        QCOMPARE(error.kind, DbError::Other);
    }

    void emptyTableHasNoCurrentRow()
    {
        Database db(QStringLiteral("empty"));
        // stagingDatabase with no names gives an empty ClientTable.
        QVERIFY(db.open(stagingDatabase({})).ok());
        Recordset rs;
        QVERIFY(db.openRecordset(QStringLiteral("ClientTable"), rs).ok());
        // On an empty table atBegin and atEnd both hold from the start, and no move changes that.
        QVERIFY(rs.atBegin() && rs.atEnd());
        rs.moveFirst();
        rs.moveNext();
        rs.moveLast();
        QVERIFY(rs.atBegin() && rs.atEnd());
        DbError error;
        rs.value(QStringLiteral("Name"), &error);
        QCOMPARE(error.kind, DbError::NoCurrentRow);
        // edit and deleteCurrent need a current row and report NoCurrentRow; update with no edit
        // or addNew pending reports Other instead.
        QCOMPARE(rs.edit().kind, DbError::NoCurrentRow);
        QCOMPARE(rs.deleteCurrent().kind, DbError::NoCurrentRow);
        QCOMPARE(rs.update().kind, DbError::Other);
    }

    void editChangesCurrentRowInPlace()
    {
        Database db(QStringLiteral("edit"));
        QVERIFY(db.open(stagingDatabase({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")}))
                    .ok());
        Recordset rs;
        QVERIFY(db.openRecordset(QStringLiteral("ClientTable"), rs).ok());
        // From the first row, moveNext makes the row of Bob current.
        rs.moveNext();
        QVERIFY(rs.edit().ok());
        // deleteflag finds DeleteFlag whatever its case, and the value is given as the text 1.
        rs.setValue(QStringLiteral("deleteflag"), QStringLiteral("1"));
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Bea"));
        rs.setValue(QStringLiteral("Answers"), QStringLiteral("0012"));
        QVERIFY(rs.update().ok());
        // Still on the edited row; numbers are stored as numbers, texts keep their leading zeros.
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Bea"));
        QCOMPARE(rs.value(QStringLiteral("DeleteFlag")).typeId(), QMetaType::LongLong);
        QCOMPARE(rs.value(QStringLiteral("DeleteFlag")).toInt(), 1);
        QCOMPARE(rs.value(QStringLiteral("Answers")).toString(), QStringLiteral("0012"));

        // A second recordset on the same table sees the change, so update writes it to the table
        // and not only to rs.
        Recordset other;
        QVERIFY(db.openRecordset(QStringLiteral("ClientTable"), other).ok());
        QCOMPARE(columnValues(other, QStringLiteral("Name")),
                 (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea"), QStringLiteral("Cy")}));
        QCOMPARE(columnValues(other, QStringLiteral("DeleteFlag")),
                 (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}));

        // A move drops the pending change; an unknown column fails the whole update and changes nothing.
        QVERIFY(rs.edit().ok());
        // Lost is set, but moveNext and movePrevious end the edit, so update finds nothing pending
        // and fails with Other.
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Lost"));
        rs.moveNext();
        rs.movePrevious();
        QCOMPARE(rs.update().kind, DbError::Other);
        QVERIFY(rs.edit().ok());
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Half"));
        // One unknown column makes the whole update fail: Name keeps Bea, and Half is never
        // written.
        rs.setValue(QStringLiteral("NoSuchColumn"), 1);
        QCOMPARE(rs.update().kind, DbError::Other);
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Bea"));

        // Setting a value without edit or addNew writes nothing.
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Nobody"));
        QCOMPARE(rs.update().kind, DbError::Other);
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Bea"));
    }

    void addNewAppendsAndBecomesCurrent()
    {
        Database db(QStringLiteral("add"));
        QVERIFY(db.open(stagingDatabase({QStringLiteral("Ann"), QStringLiteral("Bob")})).ok());
        Recordset rs;
        QVERIFY(db.openRecordset(QStringLiteral("ClientTable"), rs).ok());
        QVERIFY(rs.addNew().ok());
        // update appends the new row at the end and makes it the current row.
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Cy"));
        rs.setValue(QStringLiteral("ClientNumber"), 3);
        QVERIFY(rs.update().ok());
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Cy"));
        // One step back reaches Bob, the row that was last before the append.
        rs.movePrevious();
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Bob"));

        // A row with no values set is appended with nulls.
        QVERIFY(rs.addNew().ok());
        QVERIFY(rs.update().ok());
        QVERIFY(rs.value(QStringLiteral("Name")).isNull());
        // The all-null row is the last one, so moveNext goes straight to the end.
        rs.moveNext();
        QVERIFY(rs.atEnd());

        Recordset other;
        QVERIFY(db.openRecordset(QStringLiteral("ClientTable"), other).ok());
        // A fresh recordset counts all four rows, and columnValues turns the null Name into an
        // empty string.
        QCOMPARE(other.rowCount(), 4);
        QCOMPARE(
            columnValues(other, QStringLiteral("Name")),
            (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy"), QString()}));
    }

    // Sweeping the table and deleting flagged rows, the way a finished review clears its staging rows.
    void deleteKeepsCursorUsable_data()
    {
        QTest::addColumn<QList<int>>("flags");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("none") << QList<int>{0, 0, 0} << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("all") << QList<int>{1, 1, 1} << QStringList{};
        QTest::newRow("first") << QList<int>{1, 0, 0} << QStringList{u"b"_s, u"c"_s};
        QTest::newRow("last") << QList<int>{0, 0, 1} << QStringList{u"a"_s, u"b"_s};
        // In the neighbours row, b, c and e are flagged and only a and d remain, which checks that
        // the row after a deleted row is not skipped.
        QTest::newRow("neighbours") << QList<int>{0, 1, 1, 0, 1} << QStringList{u"a"_s, u"d"_s};
    }

    void deleteKeepsCursorUsable()
    {
        QFETCH(QList<int>, flags);
        QFETCH(QStringList, kept);
        QStringList names;
        // The names run a, b, c and so on, one per flag, and each row gets the flag at its own
        // index.
        for (qsizetype i = 0; i < flags.size(); ++i)
            names.append(QString(QChar(char16_t(u'a' + i))));
        Database db(QStringLiteral("delete"));
        QVERIFY(db.open(stagingDatabase(names, flags)).ok());
        Recordset rs;
        QVERIFY(db.openRecordset(QStringLiteral("ClientTable"), rs).ok());
        // After deleteCurrent there is no current row, yet moveNext still goes on to the row that
        // followed the deleted one; a second delete at that point reports NoCurrentRow.
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            if (rs.value(QStringLiteral("DeleteFlag")).toInt() == 1) {
                QVERIFY(rs.deleteCurrent().ok());
                DbError error;
                rs.value(QStringLiteral("Name"), &error);
                QCOMPARE(error.kind, DbError::NoCurrentRow);
                QCOMPARE(rs.deleteCurrent().kind, DbError::NoCurrentRow);
            }
        }
        // rowCount drops by one for each deleted row, and a fresh walk from the first row finds
        // only the kept names.
        QCOMPARE(rs.rowCount(), kept.size());
        QCOMPARE(columnValues(rs, QStringLiteral("Name")), kept);
    }

    void movePreviousAfterDeleteReachesRowBefore()
    {
        Database db(QStringLiteral("delete-back"));
        QVERIFY(db.open(stagingDatabase({u"a"_s, u"b"_s, u"c"_s})).ok());
        Recordset rs;
        QVERIFY(db.openRecordset(QStringLiteral("ClientTable"), rs).ok());
        // Deleting b, the middle row, leaves the cursor between a and c, neither before the first
        // row nor past the last.
        rs.moveNext();
        QVERIFY(rs.deleteCurrent().ok());
        QVERIFY(!rs.atBegin() && !rs.atEnd());
        // movePrevious goes to a, and moveNext from there goes to c, so the deleted row is gone in
        // both directions.
        rs.movePrevious();
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), u"a"_s);
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), u"c"_s);
    }

    // The staging recordset is opened before the table is emptied and must see the empty table.
    void deleteAllRowsEmptiesTableSeenByOpenRecordset()
    {
        Database db(QStringLiteral("clear"));
        QVERIFY(db.open(stagingDatabase({u"a"_s, u"b"_s})).ok());
        Recordset rs;
        QVERIFY(db.openRecordset(QStringLiteral("ClientTable"), rs).ok());
        // deleteAllRows finds the table by its lower-case name too, and rs, opened before the
        // delete, reports zero rows at once.
        QVERIFY(db.deleteAllRows(QStringLiteral("clienttable")).ok());
        QCOMPARE(rs.rowCount(), 0);
        rs.moveFirst();
        QVERIFY(rs.atBegin() && rs.atEnd());
        DbError error;
        rs.value(QStringLiteral("Name"), &error);
        QCOMPARE(error.kind, DbError::NoCurrentRow);
        // Emptying a table that is already empty succeeds.
        QVERIFY(db.deleteAllRows(QStringLiteral("ClientTable")).ok());

        // The same recordset can still append to the emptied table, and that row is the only one
        // walked.
        QVERIFY(rs.addNew().ok());
        rs.setValue(QStringLiteral("Name"), u"new"_s);
        QVERIFY(rs.update().ok());
        QCOMPARE(columnValues(rs, QStringLiteral("Name")), QStringList{u"new"_s});

        // An unknown table gives Other.
        QCOMPARE(db.deleteAllRows(QStringLiteral("NoSuchTable")).kind, DbError::Other);
    }

    // A column added to a table of an older program: its rows hold null there; adding it again changes
    // nothing.
    void addMissingColumnToOlderTable()
    {
        Database db(QStringLiteral("columns"));
        QVERIFY(db.open(stagingDatabase({u"a"_s})).ok());
        // The column is added only once: the second call, with the name in upper case and another
        // type, succeeds but adds nothing, so Printed keeps the case and position from the first
        // call.
        QVERIFY(db.addMissingColumn(u"clienttable"_s, u"Printed"_s, Database::ColumnType::Integer).ok());
        QVERIFY(db.addMissingColumn(u"ClientTable"_s, u"PRINTED"_s, Database::ColumnType::Text).ok());
        // A name with double quotes in it is added, and it can be written and read like any other
        // name.
        QVERIFY(db.addMissingColumn(u"ClientTable"_s, u"Note \"x\""_s, Database::ColumnType::Blob).ok());
        Recordset rs;
        QVERIFY(db.openRecordset(u"ClientTable"_s, rs).ok());
        const QStringList added{u"Printed"_s, u"Note \"x\""_s};
        // Added columns come after the created ones, in the order they were added.
        QCOMPARE(rs.columns(), clientTableColumns() + added);
        // The existing row holds null in the new column.
        QVERIFY(rs.value(u"Printed"_s).isNull());
        QCOMPARE(rs.value(u"Name"_s).toString(), u"a"_s);
        QVERIFY(rs.edit().ok());
        // A blob with a zero byte and a 0xFF byte comes back byte for byte, so nothing is cut at
        // the zero.
        rs.setValue(u"Note \"x\""_s, QByteArray("\0\xff", 2));
        QVERIFY(rs.update().ok());
        QCOMPARE(rs.value(u"Note \"x\""_s).toByteArray(), QByteArray("\0\xff", 2));
        // An unknown table gives Other.
        QCOMPARE(db.addMissingColumn(u"NoSuchTable"_s, u"x"_s, Database::ColumnType::Text).kind,
                 DbError::Other);
    }

    // Names stored in a database are only ever used as quoted names: none of them can change a statement.
    void hostileNamesCannotChangeStatements_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("quote") << u"a\"b"_s << u"c\"d"_s;
        QTest::newRow("bracketed") << u"[English]"_s << u"[ID]"_s;
        QTest::newRow("quoted name") << u"\"English\""_s << u"\"ID\""_s;
        // The names are shaped like quotes, brackets, schema-qualified names and whole statements;
        // each one becomes a real table through quoted().
        QTest::newRow("statement") << u"x]; DROP TABLE English; --"_s << u"y\"); DELETE FROM English; --"_s;
        QTest::newRow("dotted") << u"main.English"_s << u"a.b"_s;
        // A declared column named rowid hides the SQLite built-in rowid under that name, yet the
        // edits below still reach the right row.
        QTest::newRow("rowid column") << u"t'); --"_s << u"rowid"_s;
    }

    void hostileNamesCannotChangeStatements()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        const QString path = file(QStringLiteral("KVD32B.MDB"));
        QVERIFY(createQuestionDatabase(path).ok());
        // English gets one row that the odd names must leave untouched, and quoted() stores the
        // odd table and column names exactly as given.
        execSql(path,
                {QStringLiteral("INSERT INTO English (ID) VALUES (1)"),
                 QStringLiteral("CREATE TABLE %1 (%2 TEXT, other TEXT)").arg(quoted(table), quoted(column)),
                 QStringLiteral("INSERT INTO %1 VALUES ('v1', 'o1')").arg(quoted(table))});
        {
            Database db(QStringLiteral("hostile"));
            QVERIFY(db.open(path).ok());
            // tableNames and columns return the names exactly as stored, quotes and brackets
            // included.
            QCOMPARE(db.tableNames(), (QStringList{u"English"_s, table}));
            Recordset rs;
            QVERIFY(db.openRecordset(table, rs).ok());
            QCOMPARE(rs.columns(), (QStringList{column, u"other"_s}));
            QCOMPARE(rs.value(column).toString(), u"v1"_s);
            // Edit, append, delete and emptying all work with the odd names, and rowCount follows
            // each change: 1 at first, 2 after addNew, 1 after deleteCurrent and 0 after
            // deleteAllRows.
            QVERIFY(rs.edit().ok());
            rs.setValue(column, u"v2"_s);
            QVERIFY(rs.update().ok());
            QCOMPARE(rs.value(column).toString(), u"v2"_s);
            QCOMPARE(rs.value(u"other"_s).toString(), u"o1"_s);
            QVERIFY(rs.addNew().ok());
            rs.setValue(column, u"v3"_s);
            QVERIFY(rs.update().ok());
            QCOMPARE(rs.rowCount(), 2);
            QVERIFY(rs.deleteCurrent().ok());
            QCOMPARE(rs.rowCount(), 1);
            QVERIFY(db.deleteAllRows(table).ok());
            QCOMPARE(rs.rowCount(), 0);

            // A name that is not a table is refused, whatever it contains.
            QCOMPARE(db.openRecordset(u"English\"; DROP TABLE \"English"_s, rs).kind, DbError::Other);
            QCOMPARE(db.deleteAllRows(u"English; DELETE FROM English"_s).kind, DbError::Other);

            // English still holds its one row and all its columns, so none of the names ran as a
            // statement.
            Recordset english;
            QVERIFY(db.openRecordset(u"English"_s, english).ok());
            QCOMPARE(english.rowCount(), 1);
            QCOMPARE(english.columns(), questionTableColumns());
        }
    }

    // The database's own error text, which may quote what a damaged or hostile file holds, reaches a message
    // with its control characters escaped.
    void databaseTextIsEscaped()
    {
        const QString path = file(QStringLiteral("KVD32B.MDB"));
        QVERIFY(createQuestionDatabase(path).ok());
        // The trigger aborts every insert into T with a message that holds a 0x1E control byte and
        // a newline.
        execSql(path, {QStringLiteral("CREATE TABLE T (a TEXT)"),
                       QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON T BEGIN SELECT RAISE(ABORT, "
                                      "'bad\x1e\nline'); END")});
        Database db(QStringLiteral("escaped"));
        QVERIFY(db.open(path).ok());
        Recordset rs;
        QVERIFY(db.openRecordset(u"T"_s, rs).ok());
        QVERIFY(rs.addNew().ok());
        rs.setValue(u"a"_s, u"x"_s);
        // The message from the database arrives in detail with those characters written as the
        // escapes \x1e and \n, so the error stays on one line.
        const DbError error = rs.update();
        QCOMPARE(error.kind, DbError::Other);
        QVERIFY2(error.detail.contains(u"bad\\x1e\\nline"_s), qPrintable(error.detail));
    }

    // A table whose rows a damaged page holds out of order could be walked backwards for ever; the file is
    // refused when it is opened, with the damage named, and nothing is changed in it.
    void damagedFileIsRefused()
    {
        const QString path = file(QStringLiteral("KVD32B.MDB"));
        QStringList statements{QStringLiteral("CREATE TABLE T (a TEXT)")};
        // Forty short rows still fit on the single page of the table, which the checks below
        // confirm before any byte is changed.
        for (int row = 1; row <= 40; ++row)
            statements.append(QStringLiteral("INSERT INTO T VALUES ('row %1 of the table')").arg(row));
        execSql(path, statements);
        QByteArray bytes = kvdtest::readFile(path);
        // The table's one page (page 2) is a leaf: reverse the order of its cell pointers.
        const qsizetype page = 4096;
        QCOMPARE(int(bytes.at(page)), 0x0d);
        const int cells = (uchar(bytes.at(page + 3)) << 8) | uchar(bytes.at(page + 4));
        QCOMPARE(cells, 40);
        // The two-byte cell pointers start 8 bytes into a leaf page, and pointer i swaps with
        // pointer cells-1-i one byte at a time, so with 40 cells pointers 0 and 39 trade places,
        // then 1 and 38, down to 19 and 20.
        for (int i = 0; i < cells / 2; ++i) {
            for (int b = 0; b < 2; ++b)
                std::swap(bytes[page + 8 + 2 * i + b], bytes[page + 8 + 2 * (cells - 1 - i) + b]);
        }
        // The rows themselves are unchanged; only their order on the page now runs against their
        // keys.
        kvdtest::writeFile(path, bytes);

        Database db(QStringLiteral("damaged"));
        // Opening checks the file and refuses it with Other and a one-line detail that names the
        // page, leaving no open connection behind.
        const DbError error = db.open(path);
        QCOMPARE(error.kind, DbError::Other);
        QVERIFY2(error.detail.startsWith(u"The database file is damaged (On tree page 2 cell"_s),
                 qPrintable(error.detail));
        QVERIFY2(error.detail.contains(u"out of order"_s), qPrintable(error.detail));
        QVERIFY(!error.detail.contains(u'\n'));
        QVERIFY(!db.isOpen());
        // The file still holds the damaged bytes as written, so the failed open changed nothing in
        // it.
        QCOMPARE(kvdtest::readFile(path), bytes);
    }

    void missingFileIsNotCreated_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("file") << u"KVD32B.MDB"_s;
        QTest::newRow("folder") << u"gone/KVD32B.MDB"_s;
        // A missing folder, and a name holding ?, # and %20, which are special in URIs, must each
        // be reported as a missing file.
        QTest::newRow("odd characters") << u"a b?c#d%20.mdb"_s;
    }

    void missingFileIsNotCreated()
    {
        QFETCH(QString, name);
        const QString path = file(name);
        Database db(QStringLiteral("missing"));
        // The error is FileNotFound with code 3024, and its detail holds the path with native
        // separators.
        const DbError error = db.open(path);
        QCOMPARE(error.kind, DbError::FileNotFound);
        QCOMPARE(error.code(), 3024);
        QVERIFY(error.detail.contains(QDir::toNativeSeparators(path)));
        QVERIFY(!db.isOpen());
        QVERIFY(!QFileInfo::exists(path));
        // The temporary folder stays empty, so the failed open made nothing at all.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void fileThatIsNotADatabaseCannotBeOpened_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("text file") << false;
        QTest::newRow("folder") << true;
    }

    void fileThatIsNotADatabaseCannotBeOpened()
    {
        QFETCH(bool, folder);
        const QString path = file(QStringLiteral("KVD32B.MDB"));
        // Forty copies of a line of text make a file of some size that is still not a database; a
        // folder with the name of the database is the other case.
        const QByteArray text = QByteArray("This is a text file, not a database.\n").repeated(40);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        else
            kvdtest::writeFile(path, text);
        Database db(QStringLiteral("not-a-database"));
        const DbError error = db.open(path);
        // Both cases give CannotOpen with code 3051, and the text file keeps its bytes.
        QCOMPARE(error.kind, DbError::CannotOpen);
        QCOMPARE(error.code(), 3051);
        QVERIFY(!db.isOpen());
        if (!folder)
            QCOMPARE(kvdtest::readFile(path), text);
    }

    void openAgainAfterCloseAndRefuseDoubleOpen()
    {
        const QString path = stagingDatabase({u"a"_s});
        Database db(QStringLiteral("reopen"));
        QVERIFY(db.open(path).ok());
        // A second open on an open Database is refused with Other, and the first connection stays
        // in use, as the openRecordset below shows.
        QCOMPARE(db.open(path).kind, DbError::Other);
        Recordset rs;
        QVERIFY(db.openRecordset(u"ClientTable"_s, rs).ok());
        // After close, tableNames is empty.
        db.close();
        QVERIFY(!db.isOpen());
        QVERIFY(db.tableNames().isEmpty());
        // A recordset left open on a closed database fails cleanly.
        DbError error;
        rs.value(u"Name"_s, &error);
        QCOMPARE(error.kind, DbError::Other);
        QVERIFY(rs.atEnd());
        // openRecordset on a closed Database gives Other, and open then works again on the same
        // object.
        QCOMPARE(db.openRecordset(u"ClientTable"_s, rs).kind, DbError::Other);
        QVERIFY(db.open(path).ok());
        QCOMPARE(db.tableNames(), QStringList{u"ClientTable"_s});
    }

    // Another process holding the file: the open fails at once instead of waiting for the lock.
    void fileHeldByAnotherProcessCannotBeOpened()
    {
        if (sqliteShell().isEmpty())
            QSKIP("the sqlite3 command-line shell is not installed");
        const QString path = stagingDatabase({u"a"_s});
        QProcess holder;
        // The shell takes the database path as an argument and then reads its commands from
        // standard input.
        holder.start(sqliteShell(), {path});
        QVERIFY(holder.waitForStarted());
        // In SQLite's exclusive locking mode, the lock taken by BEGIN EXCLUSIVE is kept after
        // COMMIT; the shell then prints held, so the test knows the lock is in place.
        holder.write("PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nCOMMIT;\n.print held\n");
        QByteArray output;
        // QTRY_VERIFY2 polls until held is seen, adding each read to output because the text may
        // arrive in pieces; on timeout it shows the gathered output and the errors from the shell.
        QTRY_VERIFY2((output += holder.readAllStandardOutput()).contains("held"),
                     output + holder.readAllStandardError());

        Database db(QStringLiteral("held"));
        QElapsedTimer timer;
        timer.start();
        const DbError error = db.open(path);
        // The open must fail within a second, so it does not wait for the lock, and its detail
        // names the lock.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(error.kind, DbError::CannotOpen);
        QVERIFY2(error.detail.contains(u"locked"_s), qPrintable(error.detail));
        QVERIFY(!db.isOpen());

        // Closing the input of the shell ends it, which releases the lock, and the file then
        // opens.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished());
        QVERIFY(db.open(path).ok());
    }

    // While open here, neither another process nor a second connection can read the file.
    void openDatabaseIsHeldExclusively()
    {
        if (sqliteShell().isEmpty())
            QSKIP("the sqlite3 command-line shell is not installed");
        const QString path = stagingDatabase({u"a"_s});
        // True only when the shell ran the SELECT and exited normally with code 0.
        const auto readByShell = [&] {
            QProcess reader;
            reader.start(sqliteShell(), {path, u"SELECT count(*) FROM ClientTable;"_s});
            return reader.waitForFinished() && reader.exitStatus() == QProcess::NormalExit &&
                   reader.exitCode() == 0;
        };
        {
            Database db(QStringLiteral("exclusive"));
            QVERIFY(db.open(path).ok());
            // While db is open, the read by the shell fails, and a second Database in this process
            // is refused with CannotOpen.
            QVERIFY(!readByShell());
            Database second(QStringLiteral("exclusive-second"));
            QCOMPARE(second.open(path).kind, DbError::CannotOpen);
            // The holder still works after the refused attempts.
            Recordset rs;
            QVERIFY(db.openRecordset(u"ClientTable"_s, rs).ok());
            QVERIFY(rs.edit().ok());
            rs.setValue(u"Name"_s, u"b"_s);
            QVERIFY(rs.update().ok());
        }
        // Leaving the block destroys db, and the shell can then read the file.
        QVERIFY(readByShell());
    }

    void createdDatabasesHaveTheirTables()
    {
        const QString questions = file(QStringLiteral("KVD32B.MDB"));
        // The languages given become tables, in that order.
        QVERIFY(createQuestionDatabase(questions, {u"English"_s, u"Spanish"_s}).ok());
        const QString staging = file(QStringLiteral("scndclnt.mdb"));
        QVERIFY(createScannedClientDatabase(staging).ok());
        // The staging table has 26 columns.
        QCOMPARE(clientTableColumns().size(), 26);

        Database db(QStringLiteral("created"));
        QVERIFY(db.open(questions).ok());
        QCOMPARE(db.tableNames(), (QStringList{u"English"_s, u"Spanish"_s}));
        Recordset rs;
        QVERIFY(db.openRecordset(u"Spanish"_s, rs).ok());
        QCOMPARE(rs.rowCount(), 0);
        QVERIFY(rs.addNew().ok());
        // Values are converted by column type: the text 7 in ID comes back as an integer and the
        // int 1 in ANSWER1 comes back as text; ClientNumber and SSN below behave the same way.
        rs.setValue(u"ID"_s, u"7"_s);
        rs.setValue(u"ANSWER1"_s, 1);
        QVERIFY(rs.update().ok());
        QCOMPARE(rs.value(u"ID"_s).typeId(), QMetaType::LongLong);
        QCOMPARE(rs.value(u"ANSWER1"_s).typeId(), QMetaType::QString);

        Database scanned(QStringLiteral("created-staging"));
        QVERIFY(scanned.open(staging).ok());
        QCOMPARE(scanned.tableNames(), QStringList{u"ClientTable"_s});
        // rs, still open on the question database, is opened again on the staging table.
        QVERIFY(scanned.openRecordset(u"ClientTable"_s, rs).ok());
        QCOMPARE(rs.columns(), clientTableColumns());
        QVERIFY(rs.addNew().ok());
        rs.setValue(u"ClientNumber"_s, u"2"_s);
        rs.setValue(u"SSN"_s, 42);
        QVERIFY(rs.update().ok());
        QCOMPARE(rs.value(u"ClientNumber"_s).typeId(), QMetaType::LongLong);
        QCOMPARE(rs.value(u"SSN"_s).typeId(), QMetaType::QString);
    }

    void createRefusesExistingFileAndLeavesNothingOnFailure()
    {
        // The file already exists with other content; both create functions refuse it and leave
        // its bytes as they were.
        const QString existing = kvdtest::writeFile(file(QStringLiteral("KVD32B.MDB")), "keep me");
        QCOMPARE(createQuestionDatabase(existing).kind, DbError::Other);
        QCOMPARE(createScannedClientDatabase(existing).kind, DbError::Other);
        QCOMPARE(kvdtest::readFile(existing), QByteArray("keep me"));

        // Two tables whose names differ only in case cannot both exist: nothing is left behind.
        const QString clash = file(QStringLiteral("clash.mdb"));
        // English and ENGLISH clash, so the creation fails and the half-made file is removed.
        QVERIFY(!createQuestionDatabase(clash, {u"English"_s, u"ENGLISH"_s}).ok());
        QVERIFY(!QFileInfo::exists(clash));

        const QString noFolder = file(QStringLiteral("gone/scndclnt.mdb"));
        // A folder that does not exist is not made.
        QVERIFY(!createScannedClientDatabase(noFolder).ok());
        QVERIFY(!QFileInfo::exists(noFolder));
    }

    void cliCreatesProgramFolderDatabases()
    {
        // The folder of built programs comes from KVD_TEST_BIN_DIR, and the test skips when that
        // is unset or holds no executable kvd-cli.
        const QString cli = QDir(qEnvironmentVariable("KVD_TEST_BIN_DIR")).filePath(u"kvd-cli"_s);
        if (qEnvironmentVariableIsEmpty("KVD_TEST_BIN_DIR") || !QFileInfo(cli).isExecutable())
            QSKIP("kvd-cli is not built");
        const QString programDir = file(u"program"_s);
        // Runs kvd-cli and returns its exit code, or -1 when it does not finish within the time
        // allowed by waitForFinished or does not exit normally; its standard error goes to errors
        // when asked for.
        const auto runCli = [&](const QStringList& arguments, QByteArray* errors = nullptr) {
            QProcess process;
            process.start(cli, arguments);
            if (!process.waitForFinished())
                return -1;
            if (errors)
                *errors = process.readAllStandardError();
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        };
        const QStringList create{u"create-databases"_s, u"--program-dir"_s, programDir};
        // create-databases fills the program folder with a KVD32B.MDB that holds English and a
        // scndclnt.mdb whose ClientTable takes a new row.
        QCOMPARE(runCli(create), 0);
        {
            Database questions(QStringLiteral("cli-questions"));
            QVERIFY(questions.open(QDir(programDir).filePath(u"KVD32B.MDB"_s)).ok());
            QCOMPARE(questions.tableNames(), QStringList{u"English"_s});
            Database staging(QStringLiteral("cli-staging"));
            QVERIFY(staging.open(QDir(programDir).filePath(u"scndclnt.mdb"_s)).ok());
            Recordset rs;
            QVERIFY(staging.openRecordset(u"ClientTable"_s, rs).ok());
            QVERIFY(rs.addNew().ok());
            QVERIFY(rs.update().ok());
        }
        // Existing databases are kept as they are.
        QCOMPARE(runCli(create), 0);
        {
            Database staging(QStringLiteral("cli-staging"));
            QVERIFY(staging.open(QDir(programDir).filePath(u"scndclnt.mdb"_s)).ok());
            Recordset rs;
            QVERIFY(staging.openRecordset(u"ClientTable"_s, rs).ok());
            // The row added after the first run is still there, so the second run left the file
            // alone.
            QCOMPARE(rs.rowCount(), 1);
        }

        QByteArray errors;
        // A program folder below a plain file cannot be made, so the run exits with 1 and writes
        // exactly one line of errors.
        const QString blocked = kvdtest::writeFile(file(u"plain-file"_s), "x") + u"/program"_s;
        QCOMPARE(runCli({u"create-databases"_s, u"--program-dir"_s, blocked}, &errors), 1);
        QCOMPARE(errors.count('\n'), 1);
        // A missing --program-dir and an unknown command both exit with 1, and the errors name the
        // unknown command.
        QCOMPARE(runCli({u"create-databases"_s}, &errors), 1);
        QCOMPARE(runCli({u"no-such-command"_s}, &errors), 1);
        QVERIFY(errors.contains("no-such-command"));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
