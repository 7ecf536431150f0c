// A staged ClientTable row turned into the client the entry windows show: straight from a read sheet, and
// from rows whose values are stored as numbers, are null, or carry the row's review state.

#include "records/ClientRecord.h"
#include "sheet/ScannedClient.h"

#include <QTest>

using namespace kvd;
using namespace Qt::StringLiterals;

using Row = QList<std::pair<QString, QVariant>>;
// Registers Field with Qt's metatype system, which QTest::addColumn<Field> and QFETCH(Field, ...)
// below need for their data columns.
Q_DECLARE_METATYPE(kvd::Field)

namespace {

// Values as a read sheet holds them, each chosen for one conversion in fromReadSheet_data: a
// not-read digit in "3N", "NN" for age at first arrest, three-digit months "102", and eleven
// history counts from "0" to "N", where the first is FelonyArrests and the "N" is EscapeAttempts.
SheetFields readSheet()
{
    SheetFields f;
    f.SSN = u"12345678N"_s;
    f.Age = u"3N"_s;
    f.GENDER = u"0"_s;
    f.Race = u"6"_s;
    f.MaritalStatus = u"2"_s;
    f.DateOfBirth = u"07/04/1965"_s;
    f.Education = u"12"_s;
    f.AgeAtFirstArrest = u"NN"_s;
    f.MonthsLeftToServe = u"102"_s;
    f.history = {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"N"_s};
    // 161 answer characters: 160 of '2' and a final '0', expected back unchanged.
    f.Answers = QString(160, u'2') + u'0';
    return f;
}

} // namespace

class TestScannedClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the trimmed text one field of the client should have after readSheet() has
    // gone through clientTableValues and then scannedClientRecord.
    void fromReadSheet_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("name") << Field::Name << u"Ann Lee"_s;
        QTest::newRow("inmate number from SSN") << Field::IDNumber << u"12345678N"_s;
        QTest::newRow("age as read") << Field::Age << u"3N"_s;
        QTest::newRow("sex left blank: list position 0") << Field::GENDER << u"0"_s;
        QTest::newRow("ethnicity: list position 6") << Field::Race << u"6"_s;
        QTest::newRow("marital status") << Field::MaritalStatus << u"2"_s;
        QTest::newRow("date of birth") << Field::DateOfBirth << u"07/04/1965"_s;
        // The read "NN" comes out as "-1", the same value row 544 expects for the "N" at the end
        // of the history.
        QTest::newRow("age at first arrest not available") << Field::AgeAtFirstArrest << u"-1"_s;
        // The read "102" gives an empty field, not a cut or changed number.
        QTest::newRow("months of three digits do not fit: left to the supervisor")
            << Field::MonthsLeftToServe << QString();
        QTest::newRow("first count") << Field::FelonyArrests << u"0"_s;
        QTest::newRow("last count not available") << Field::EscapeAttempts << u"-1"_s;
        QTest::newRow("scan date") << Field::TodayDate << u"03/09/2026"_s;
        QTest::newRow("answers") << Field::Answers << QString(160, u'2') + u'0';
        // A row just built from a sheet has no review state, so timeseditted and DeleteFlag both
        // come out as "0".
        QTest::newRow("review state not taken: timeseditted") << Field::timeseditted << u"0"_s;
        QTest::newRow("review state not taken: DeleteFlag") << Field::DeleteFlag << u"0"_s;
    }

    void fromReadSheet()
    {
        QFETCH(Field, field);
        // Client number 4, the name and 9 March 2026 go into the staged row; the date comes back
        // as "03/09/2026", month first.
        const Row row = clientTableValues(readSheet(), 4, u"Ann Lee"_s, QDate(2026, 3, 9));
        QTEST(scannedClientRecord(row).trimmed(field), "value");
    }

    // Each row holds only the columns listed, so every other field of the record is built from
    // nothing.
    void storedValues_data()
    {
        QTest::addColumn<Row>("row");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("court value stored as a number")
            << Row{{u"AgeAtFirstArrest"_s, -1}} << Field::AgeAtFirstArrest << u"-1"_s;
        QTest::newRow("choice stored as a number") << Row{{u"GENDER"_s, 2}} << Field::GENDER << u"2"_s;
        QTest::newRow("column names in any case") << Row{{u"ssn"_s, u"987"_s}} << Field::IDNumber << u"987"_s;
        QTest::newRow("null value left blank") << Row{{u"Race"_s, QVariant()}} << Field::Race << QString();
        // Even with timeseditted "1" and DeleteFlag 1 in the row, the record's timeseditted is
        // "0": the row's review state is not copied into the client.
        QTest::newRow("kept row's timeseditted 1 is no edit")
            << Row{{u"timeseditted"_s, u"1"_s}, {u"DeleteFlag"_s, 1}} << Field::timeseditted << u"0"_s;
        // Name is cut to 25 characters: "Bartholomew" (11), a space and "Christopherso" (13).
        QTest::newRow("name longer than its field is cut")
            << Row{{u"Name"_s, u"Bartholomew Christopherson-Smythe"_s}} << Field::Name
            << u"Bartholomew Christopherso"_s;
        QTest::newRow("two-digit months")
            << Row{{u"MonthsLeftToServe"_s, u"24"_s}} << Field::MonthsLeftToServe << u"24"_s;
        // A ClientNumber column fills no field of the record, so Name stays empty.
        QTest::newRow("ClientNumber names no field")
            << Row{{u"ClientNumber"_s, 7}} << Field::Name << QString();
    }

    void storedValues()
    {
        QFETCH(Row, row);
        QFETCH(Field, field);
        QTEST(scannedClientRecord(row).trimmed(field), "value");
    }

    // A staged row as the review reads it: its state from DeleteFlag and timeseditted (as numbers, whatever
    // their text or letter case of the column), and the columns it cannot do without.
    void stagedRow_data()
    {
        QTest::addColumn<Row>("row");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("reportAsked");
        QTest::addColumn<QString>("missing");
        // Trailing spaces in Name are kept in staged.name and dropped only by client().trimmed(),
        // as stagedRow checks; null StoringRecord gives a null storingRecord.
        const Row full{{u"DeleteFlag"_s, 0},
                       {u"ClientNumber"_s, 7},
                       {u"Name"_s, u"Ann Lee  "_s},
                       {u"timeseditted"_s, u"0"_s},
                       {u"PrintReport"_s, 1},
                       {u"StoringRecord"_s, QVariant()},
                       {u"StoringClient"_s, QVariant()}};
        QTest::newRow("new") << full << false << false << true << QString();
        Row finished = full;
        // DeleteFlag read as a number, so the text "1.0" counts as 1, that is finished.
        finished[0].second = u"1.0"_s;
        QTest::newRow("finished, as text") << finished << true << false << true << QString();
        Row kept = full;
        // Column names match in any case, so "TIMESEDITTED" with "1" marks the row as kept.
        kept[3] = {u"TIMESEDITTED"_s, u"1"_s};
        QTest::newRow("kept, column in another case") << kept << false << true << true << QString();
        Row older = full;
        older[4].second = QVariant(); // an older program's table: null asks for no report
        QTest::newRow("no report noted") << older << false << false << false << QString();
        Row damaged = full;
        // Index 1 is ClientNumber; without it missingColumn names that column and clientNumber
        // falls to 0.
        damaged.removeAt(1);
        QTest::newRow("no ClientNumber column") << damaged << false << false << true << u"ClientNumber"_s;
    }
    void stagedRow()
    {
        QFETCH(Row, row);
        QFETCH(QString, missing);
        // fromColumns still builds the row when a column is missing; the missing column is
        // reported by missingColumn alone.
        const StagedRow staged = StagedRow::fromColumns(row);
        QTEST(staged.finished, "finished");
        QTEST(staged.kept, "kept");
        QTEST(staged.reportAsked, "reportAsked");
        QCOMPARE(StagedRow::missingColumn(row), missing);
        QCOMPARE(staged.name, u"Ann Lee  "_s);
        QCOMPARE(staged.client().trimmed(Field::Name), u"Ann Lee"_s);
        QCOMPARE(staged.clientNumber, missing.isEmpty() ? 7 : 0);
        QVERIFY(staged.storingRecord.isNull());
    }
};

QTEST_GUILESS_MAIN(TestScannedClient)
#include "tst_scannedclient.moc"
