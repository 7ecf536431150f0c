/*
 * Tests the fixed-size client record and what it is built on. This covers the Windows-1252
 * conversion used for its text, the field layout that tiles the record end to end, setting and
 * reading fields with cutting and padding, single answers, the two one-byte numeric flags, finding
 * a field by name, and turning errno values into storage error codes. windowsRecord builds one
 * full record whose bytes run through every value from 0x80 up. Reading each field and writing it
 * back must then reproduce the record byte for byte.
 */
#include "records/ClientRecord.h"
#include "records/StorageError.h"
#include "records/Windows1252.h"

#include <QTest>

#include <cerrno>

using namespace kvd;
using namespace Qt::StringLiterals;

namespace {

// Returns bytes 0 through 255 in order, so mid(n, k) gives k consecutive byte values starting at
// n.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int c = 0; c < 256; ++c)
        bytes.append(char(c));
    return bytes;
}

// A record as a Windows program would have written it: accented names and every byte from 0x80 up.
QByteArray windowsRecord()
{
    // The pieces are 25 + 11 + 8 + 10 + 10 + 26 + 161 + 2 = 253 bytes, which is exactly one
    // record. windowsRecordRoundTrips checks that this total equals ClientRecord::Size.
    QByteArray bytes = QByteArray("Mu\xF1oz Jos\xE9 \x80\x81\x8D\x8F\x90\x9D\x9F").leftJustified(25, ' ');
    bytes += QByteArray("A-1234").leftJustified(11, ' ');
    bytes += "34 13122";
    bytes += "05/04/1980";
    bytes += "11/02/2003";
    bytes += allBytes().mid(0x80, 26);                        // court history, bytes 0x80..0x99
    // 102 high bytes plus 59 digits make the 161 answer bytes, which start at position 90.
    bytes += allBytes().mid(0x9A, 102) + QByteArray(59, '1'); // answers, bytes 0x9A..0xFF then digits
    // The last two bytes are the ones numericFlags reads as times edited and the delete flag.
    bytes += "21";
    return bytes;
}

} // namespace

class TestClientRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodeTable_data();
    void decodeTable();
    void everyByteRoundTrips();
    void encodeUnencodable_data();
    void encodeUnencodable();
    void layoutCoversRecord();
    void newRecordIsBlank();
    void setCutsAndPads_data();
    void setCutsAndPads();
    void setLeavesOtherBytes();
    void windowsRecordRoundTrips();
    void fromBytesCutsAndPads_data();
    void fromBytesCutsAndPads();
    void answers();
    void numericFlags_data();
    void numericFlags();
    void fieldByName_data();
    void fieldByName();
    void storageErrorFromErrno_data();
    void storageErrorFromErrno();
};

// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D decode to the code point with the same number. That lets
// them encode back to the same byte instead of turning into '?'.
void TestClientRecord::decodeTable_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");
    QTest::newRow("ascii") << 0x41 << 0x41;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("undefined 81") << 0x81 << 0x81;
    QTest::newRow("ellipsis") << 0x85 << 0x2026;
    QTest::newRow("undefined 8D") << 0x8D << 0x8D;
    QTest::newRow("undefined 8F") << 0x8F << 0x8F;
    QTest::newRow("undefined 90") << 0x90 << 0x90;
    QTest::newRow("right quote") << 0x92 << 0x2019;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("undefined 9D") << 0x9D << 0x9D;
    QTest::newRow("Y diaeresis") << 0x9F << 0x178;
    QTest::newRow("nbsp") << 0xA0 << 0xA0;
    QTest::newRow("n tilde") << 0xF1 << 0xF1;
    QTest::newRow("y diaeresis") << 0xFF << 0xFF;
}

void TestClientRecord::decodeTable()
{
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    const QString text = cp1252::decode(QByteArray(1, char(byte)));
    QCOMPARE(text, QString(QChar(codePoint)));
    bool ok = false;
    QCOMPARE(cp1252::encode(text, &ok), QByteArray(1, char(byte)));
    QVERIFY(ok);
}

// 256 bytes decode to 256 characters and encode back unchanged, so decoding never loses or merges
// a byte.
void TestClientRecord::everyByteRoundTrips()
{
    const QString text = cp1252::decode(allBytes());
    QCOMPARE(text.size(), 256);
    QVERIFY(cp1252::canEncode(text));
    QCOMPARE(cp1252::encode(text), allBytes());
}

void TestClientRecord::encodeUnencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("unencodable");
    QTest::newRow("plain") << u"Jos\u00E9"_s << QByteArray("Jos\xE9") << QString();
    QTest::newRow("cyrillic") << u"A\u0416B\u0416\u0419"_s << QByteArray("A?B??") << u"\u0416\u0419"_s;
    QTest::newRow("C1 control without a byte") << u"\u0080"_s << QByteArray("?") << u"\u0080"_s;
    QTest::newRow("surrogate pair is one character")
        << u"x\U0001F600y"_s << QByteArray("x?y") << u"\U0001F600"_s;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?") << QString(QChar(0xD800));
}

void TestClientRecord::encodeUnencodable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, unencodable);
    bool ok = false;
    QCOMPARE(cp1252::encode(text, &ok), bytes);
    // ok and canEncode agree: each is true only when nothing had to be replaced.
    QCOMPARE(ok, unencodable.isEmpty());
    QCOMPARE(cp1252::canEncode(text), unencodable.isEmpty());
    QCOMPARE(cp1252::unencodableCharacters(text), unencodable);
}

// Walks fields() in order. Each field must start where the previous one ended, and layout(field)
// must return that same table entry, so the fields cover the record with no gap or overlap up to
// Size.
void TestClientRecord::layoutCoversRecord()
{
    int next = 0;
    for (const FieldLayout& field : ClientRecord::fields()) {
        QCOMPARE(field.position, next);
        QCOMPARE(&ClientRecord::layout(field.field), &field);
        next += field.width;
    }
    QCOMPARE(next, ClientRecord::Size);
    QCOMPARE(ClientRecord::layout(Field::Answers).position, 90);
    QCOMPARE(ClientRecord::layout(Field::Answers).width, ClientRecord::AnswerCount);
    QCOMPARE(ClientRecord::layout(Field::DeleteFlag).position, 252);
}

// A new record is all spaces, and clear returns a changed record to exactly that state.
void TestClientRecord::newRecordIsBlank()
{
    ClientRecord record;
    QCOMPARE(record.bytes(), QByteArray(253, ' '));
    record.set(Field::Name, u"Smith"_s);
    record.clear();
    QCOMPARE(record, ClientRecord());
    QCOMPARE(record.trimmed(Field::Name), QString());
}

// set cuts text that is too long and pads short text on the right with spaces. For example, 30
// characters in the 25-wide name keep the first 25, and "Smith" gets 20 spaces. Leading blanks are
// kept, and a character without a byte is stored as '?'.
void TestClientRecord::setCutsAndPads_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("name of 30") << int(Field::Name) << u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"_s
                                << u"ABCDEFGHIJKLMNOPQRSTUVWXY"_s;
    QTest::newRow("name of 5") << int(Field::Name) << u"Smith"_s << u"Smith"_s + QString(20, u' ');
    QTest::newRow("empty") << int(Field::IDNumber) << QString() << QString(11, u' ');
    QTest::newRow("one wide") << int(Field::GENDER) << u"12"_s << u"1"_s;
    QTest::newRow("unencodable") << int(Field::Name) << u"\u0416ane"_s << u"?ane"_s + QString(21, u' ');
    QTest::newRow("accented") << int(Field::Name) << u"Pe\u00F1a"_s << u"Pe\u00F1a"_s + QString(21, u' ');
    QTest::newRow("leading blanks kept") << int(Field::MonthsLeftToServe) << u" 7"_s << u" 7"_s;
}

void TestClientRecord::setCutsAndPads()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    ClientRecord record;
    record.set(Field(field), value);
    QCOMPARE(record.get(Field(field)), stored);
    QCOMPARE(record.bytes().size(), ClientRecord::Size);
}

// Setting one field rewrites only its own byte range; every byte before and after it matches the
// original.
void TestClientRecord::setLeavesOtherBytes()
{
    const ClientRecord original = ClientRecord::fromBytes(windowsRecord());
    ClientRecord record = original;
    record.set(Field::IDNumber, u"B-99"_s);
    const FieldLayout& id = ClientRecord::layout(Field::IDNumber);
    QCOMPARE(record.bytes().left(id.position), original.bytes().left(id.position));
    QCOMPARE(record.bytes().mid(id.position + id.width), original.bytes().mid(id.position + id.width));
    QCOMPARE(record.bytes().mid(id.position, id.width), QByteArray("B-99       "));
}

void TestClientRecord::windowsRecordRoundTrips()
{
    const QByteArray bytes = windowsRecord();
    QCOMPARE(bytes.size(), ClientRecord::Size);
    const ClientRecord record = ClientRecord::fromBytes(bytes);
    QCOMPARE(record.bytes(), bytes);
    QCOMPARE(record.trimmed(Field::Name),
             u"Mu\u00F1oz Jos\u00E9 \u20AC\u0081\u008D\u008F\u0090\u009D\u0178"_s);

    // Reading every field and writing it back unchanged gives the same bytes.
    ClientRecord copy;
    // get returns the field padded to its full width, so writing that value back with set changes
    // no byte.
    for (const FieldLayout& field : ClientRecord::fields())
        copy.set(field.field, record.get(field.field));
    QCOMPARE(copy.bytes(), bytes);
}

// fromBytes always yields exactly Size bytes: shorter input is padded with spaces and longer input
// is cut.
void TestClientRecord::fromBytesCutsAndPads_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray(253, ' ');
    QTest::newRow("short") << QByteArray("Ann") << QByteArray("Ann") + QByteArray(250, ' ');
    QTest::newRow("long") << QByteArray(300, 'x') << QByteArray(253, 'x');
}

void TestClientRecord::fromBytesCutsAndPads()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(ClientRecord::fromBytes(input).bytes(), expected);
}

// Answers are numbered 1 to 161 and answer n sits at byte 89 + n, so answer 1 is byte 90 and
// answer 161 is byte 250. Numbers 0 and 162 are out of range: reading them gives a null QChar, and
// setting them must leave the fields checked below unchanged.
void TestClientRecord::answers()
{
    ClientRecord record;
    record.set(Field::Answers, QString(161, u'0'));
    record.setAnswer(1, u'4');
    record.setAnswer(161, u'2');
    record.setAnswer(0, u'9');
    record.setAnswer(162, u'9');
    QCOMPARE(record.answer(1), u'4');
    QCOMPARE(record.answer(2), u'0');
    QCOMPARE(record.answer(161), u'2');
    QCOMPARE(record.answer(0), QChar());
    QCOMPARE(record.answer(162), QChar());
    QCOMPARE(record.bytes().at(90), '4');
    QCOMPARE(record.bytes().at(250), '2');
    QCOMPARE(record.get(Field::timeseditted), u" "_s); // neighbours untouched
    QCOMPARE(record.get(Field::MonthsLeftToServe), u"  "_s);
}

// Each flag is one byte read as a digit, and any other byte reads as 0, including letters and high
// bytes. In "-9" the minus is not a digit, so times edited reads 0 and the delete flag reads 9.
void TestClientRecord::numericFlags_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("timesEdited");
    QTest::addColumn<int>("deleteFlag");
    QTest::newRow("blank") << QByteArray("  ") << 0 << 0;
    QTest::newRow("new client") << QByteArray("00") << 0 << 0;
    QTest::newRow("edited, deleted") << QByteArray("31") << 3 << 1;
    QTest::newRow("letters") << QByteArray("xY") << 0 << 0;
    QTest::newRow("high bytes") << QByteArray("\xB2\xB9") << 0 << 0;
    QTest::newRow("minus") << QByteArray("-9") << 0 << 9;
}

void TestClientRecord::numericFlags()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, timesEdited);
    QFETCH(int, deleteFlag);
    // 251 blanks put the two stored bytes at positions 251 and 252, the last two bytes of the
    // record.
    const ClientRecord record = ClientRecord::fromBytes(QByteArray(251, ' ') + stored);
    QCOMPARE(record.timesEdited(), timesEdited);
    QCOMPARE(record.deleteFlag(), deleteFlag);
}

// Names match whatever their letter case, but only as a whole: "ssn" and "IDNumber" both find the
// IDNumber field, and a trailing space finds nothing.
void TestClientRecord::fieldByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("field"); // -1 = none
    QTest::newRow("exact") << u"AgeAtFirstArrest"_s << int(Field::AgeAtFirstArrest);
    QTest::newRow("other case") << u"gender"_s << int(Field::GENDER);
    QTest::newRow("timeseditted") << u"TimesEditted"_s << int(Field::timeseditted);
    QTest::newRow("SSN") << u"ssn"_s << int(Field::IDNumber);
    QTest::newRow("IDNumber") << u"IDNumber"_s << int(Field::IDNumber);
    QTest::newRow("unknown") << u"ClientNumber"_s << -1;
    QTest::newRow("prefix only") << u"Name "_s << -1;
}

void TestClientRecord::fieldByName()
{
    QFETCH(QString, name);
    QFETCH(int, field);
    const std::optional<Field> found = ClientRecord::fieldByName(name);
    QCOMPARE(found.has_value(), field >= 0);
    if (found)
        QCOMPARE(int(*found), field);
}

// Several errno values can share one code, as EACCES, EPERM and EROFS do here. errno 0 gives code
// 0, which counts as ok.
void TestClientRecord::storageErrorFromErrno_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("code");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("ENOENT") << ENOENT << 53;
    QTest::newRow("ENOTDIR") << ENOTDIR << 76;
    QTest::newRow("EACCES") << EACCES << 70;
    QTest::newRow("EPERM") << EPERM << 70;
    QTest::newRow("EROFS") << EROFS << 70;
    QTest::newRow("EIO") << EIO << 57;
    QTest::newRow("ENOMEDIUM") << ENOMEDIUM << 71;
    QTest::newRow("ENXIO") << ENXIO << 71;
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 52;
    QTest::newRow("ENOSPC") << ENOSPC << 61;
    QTest::newRow("EDQUOT") << EDQUOT << 61;
    QTest::newRow("EFBIG") << EFBIG << 1;
}

void TestClientRecord::storageErrorFromErrno()
{
    QFETCH(int, err);
    QFETCH(int, code);
    const StorageError error = StorageError::fromErrno(err, u"/media/disk/DATA401.KVD"_s);
    QCOMPARE(error.code(), code);
    QCOMPARE(error.ok(), code == 0);
    // A failure keeps the path in detail and always has a non-empty description.
    if (!error.ok()) {
        QVERIFY(error.detail.contains(u"/media/disk/DATA401.KVD"_s));
        QVERIFY(!error.description().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestClientRecord)
#include "tst_clientrecord.moc"
