// answer-sheet, render-sheet, read-sheet: the printable answer sheet of a deployment, filled sheets drawn for
// tests and demonstrations, and the reading of scanned sheets as the scan batch reads them.

#include "cli/Commands.h"
#include "core/GeneratedFile.h"
#include "records/ClientStore.h"
#include "records/Database.h"
#include "sheet/FilledSheet.h"
#include "sheet/ScannedClient.h"
#include "sheet/SheetPrint.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace kvdcli {

namespace {

using namespace Qt::StringLiterals;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    // Flushed after each line, so a caller reading the output line by line sees each result as
    // soon as it is written.
    std::fflush(stdout);
}

// A JSON string with Qt's escaping.
QString jsonText(const QString& text)
{
    // Encodes a one-element array and strips its brackets, which leaves the quoted, escaped
    // string: a"b becomes ["a\"b"] and then "a\"b" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// One JSON object on one line, keys in the order given.
QString jsonLine(const QList<std::pair<QString, QVariant>>& members)
{
    QStringList parts;
    for (const auto& [key, value] : members) {
        // Only Int values are written as bare numbers. Every other QVariant goes through toString
        // and becomes a JSON string, so a double or bool is quoted.
        const QString encoded =
            value.typeId() == QMetaType::Int ? QString::number(value.toInt()) : jsonText(value.toString());
        parts.append(jsonText(key) + u": "_s + encoded);
    }
    // Members are joined with ", " and keys with ": ", as in {"image": "a.png", "error": "..."};
    // duplicate keys are written as given.
    return u'{' + parts.join(u", "_s) + u'}';
}

// The values of a sheet as they go into ClientTable, without the name the batch asks the supervisor for.
QList<std::pair<QString, QVariant>> sheetLine(const QString& image, const kvd::SheetFields& fields,
                                              int number)
{
    // The image path always comes first, followed by clientTableValues' members in their order.
    // number and today's date are passed on to clientTableValues.
    QList<std::pair<QString, QVariant>> members{{u"image"_s, image}};
    for (const auto& member : kvd::clientTableValues(fields, number, QString(), QDate::currentDate())) {
        if (member.first != "Name"_L1)
            members.append(member);
    }
    return members;
}

// The question database of a program folder, opened, with its ScanItem table read.
struct SheetDatabase
{
    kvd::Database database{u"kvd-cli-sheet"_s};
    kvd::ScanItemTable table;
};

// Fills out with the opened question database and its loaded ScanItem table. On false, error holds
// one sentence naming the problem; error must not be null.
bool openSheetDatabase(const QString& programDir, SheetDatabase& out, QString* error)
{
    if (!QFileInfo(programDir).isDir()) {
        *error = u"the program folder %1 does not exist"_s.arg(native(programDir));
        return false;
    }
    // The database is always KVD32B.MDB in the program folder, named exactly as written.
    const QString path = QDir(programDir).filePath(u"KVD32B.MDB"_s);
    kvd::DbError result = out.database.open(path);
    if (!result.ok()) {
        *error = u"cannot open the question database (%1)"_s.arg(result.detail);
        return false;
    }
    result = kvd::ScanItemTable::load(out.database, out.table);
    if (!result.ok()) {
        *error =
            u"cannot read the answer-sheet layout ScanItem of %1 (%2)"_s.arg(native(path), result.detail);
        return false;
    }
    return true;
}

// The format of an image file to write, from its name: "bmp" or "png", else empty.
QByteArray imageFormat(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Compared in lower case, so "X.BMP" gives "bmp". Any other suffix, or none, gives an empty
    // format, which render-sheet refuses up front.
    return suffix == "bmp"_L1 || suffix == "png"_L1 ? suffix.toLatin1() : QByteArray();
}

bool writeImage(const QImage& image, const QString& path, QString* error)
{
    // The image is encoded into memory first, so nothing is written at path unless encoding
    // succeeded; writeGeneratedFile then gets the whole file at once.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A BMP file holds 8 bits per pixel, as the raw images of a scan batch; a PNG file full colour.
    const QByteArray format = imageFormat(path);
    QImageWriter writer(&buffer, format);
    if (!writer.write(format == "bmp" ? kvd::withPalette(image) : image)) {
        *error = u"cannot encode %1 (%2)"_s.arg(native(path), writer.errorString());
        return false;
    }
    if (!kvd::writeGeneratedFile(path, bytes, error)) {
        *error = u"cannot write %1 (%2)"_s.arg(native(path), *error);
        return false;
    }
    return true;
}

// "x,y" as two numbers.
bool parsePair(const QString& text, QPointF& out)
{
    // Needs exactly one comma: "3, -2" gives (3, -2) since each part is trimmed, while "3" or
    // "1,2,3" fails and leaves out unchanged.
    const QStringList parts = text.split(u',');
    bool okX = false;
    bool okY = false;
    if (parts.size() == 2)
        out = QPointF(parts.at(0).trimmed().toDouble(&okX), parts.at(1).trimmed().toDouble(&okY));
    return okX && okY;
}

bool parseNumber(const QString& text, double low, double high, double& out)
{
    bool ok = false;
    out = text.toDouble(&ok);
    // Both ends are inclusive: for -45 to 45, "45" passes and "45.5" fails.
    return ok && out >= low && out <= high;
}

const QString RenderUsage =
    u"usage: kvd-cli render-sheet (--data-dir D --record N | --random SEED) --out FILE.bmp|FILE.png "
    "[--rotate DEGREES] [--shift DX,DY] [--noise LEVELS] [--stray COUNT] [--seed S]"_s;

} // namespace

int answerSheetCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption programDir(u"program-dir"_s, u"The program folder."_s, u"P"_s);
    const QCommandLineOption pdf(u"pdf"_s, u"The PDF file to write."_s, u"FILE"_s);
    parser.addOptions({programDir, pdf});
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty() || !parser.isSet(programDir) ||
        !parser.isSet(pdf))
        return fail(u"usage: kvd-cli answer-sheet --program-dir P --pdf FILE"_s);
    SheetDatabase sheet;
    QString error;
    if (!openSheetDatabase(parser.value(programDir), sheet, &error))
        return fail(error);
    const kvd::SheetLayout& layout = kvd::answerSheetLayout();
    QString difference;
    // The ScanItem table must match the rows of the layout this program draws. On a mismatch,
    // difference says what differs and no PDF is made.
    if (!sheet.table.matches(kvd::scanItemRows(layout), &difference)) {
        return fail(
            u"the ScanItem table of %1 is not the layout of this program's answer sheet (%2): print "
            "the sheet that came with that layout"_s.arg(native(parser.value(programDir)), difference));
    }
    const QByteArray bytes = kvd::answerSheetPdf(layout, &error);
    // An empty result means answerSheetPdf failed and set error.
    if (bytes.isEmpty())
        return fail(error);
    if (!kvd::writeGeneratedFile(parser.value(pdf), bytes, &error))
        return fail(u"cannot write %1 (%2)"_s.arg(native(parser.value(pdf)), error));
    say(native(parser.value(pdf)));
    return 0;
}

int renderSheetCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption dataDir(u"data-dir"_s, u"The data folder."_s, u"D"_s);
    const QCommandLineOption record(u"record"_s, u"The client's record number."_s, u"N"_s);
    const QCommandLineOption randomClient(u"random"_s, u"A made-up client."_s, u"SEED"_s);
    const QCommandLineOption out(u"out"_s, u"The image file."_s, u"FILE"_s);
    const QCommandLineOption rotate(u"rotate"_s, u"Turn the sheet clockwise."_s, u"DEGREES"_s, u"0"_s);
    const QCommandLineOption shift(u"shift"_s, u"Move the sheet."_s, u"DX,DY"_s, u"0,0"_s);
    const QCommandLineOption noise(u"noise"_s, u"Pixel noise."_s, u"LEVELS"_s, u"0"_s);
    const QCommandLineOption stray(u"stray"_s, u"Faint stray marks."_s, u"COUNT"_s, u"0"_s);
    const QCommandLineOption seed(u"seed"_s, u"Seed of the pencil and the noise."_s, u"S"_s, u"1"_s);
    parser.addOptions({dataDir, record, randomClient, out, rotate, shift, noise, stray, seed});
    // Accepts --random alone or --data-dir with --record. The second test refuses --random next to
    // either of the others, and also refuses no source at all. The third refuses --data-dir
    // without --record and the reverse.
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty() || !parser.isSet(out) ||
        parser.isSet(randomClient) == (parser.isSet(dataDir) || parser.isSet(record)) ||
        parser.isSet(dataDir) != parser.isSet(record))
        return fail(RenderUsage);

    // Checked before any client is loaded or any sheet is drawn.
    if (imageFormat(parser.value(out)).isEmpty())
        return fail(u"%1: the image file must end in .bmp or .png"_s.arg(native(parser.value(out))));
    kvd::RenderOptions options;
    double number = 0;
    // The checks run in order and stop at the first failure. number is reused for each value and
    // cut toward zero when stored, so --noise 2.7 gives 2.
    bool ok = parseNumber(parser.value(rotate), -45, 45, options.rotation) &&
              parsePair(parser.value(shift), options.shift);
    ok = ok && parseNumber(parser.value(noise), 0, 255, number);
    options.noise = int(number);
    ok = ok && parseNumber(parser.value(stray), 0, 100000, number);
    options.strayMarks = int(number);
    // The upper bound is the largest quint32, so the cast cannot overflow.
    ok = ok && parseNumber(parser.value(seed), 0, 4294967295.0, number);
    options.seed = quint32(number);
    if (!ok)
        return fail(RenderUsage);

    kvd::SheetFields fields;
    if (parser.isSet(randomClient)) {
        // The made-up client's seed has the same range as --seed.
        if (!parseNumber(parser.value(randomClient), 0, 4294967295.0, number))
            return fail(RenderUsage);
        fields = kvd::randomSheetFields(quint32(number));
    } else {
        bool okRecord = false;
        const int n = parser.value(record).toInt(&okRecord);
        kvd::ClientStore store;
        const kvd::StorageError error =
            store.LoadClients(parser.value(dataDir), kvd::ClientStore::Access::ReadOnly);
        if (!error.ok())
            return fail(
                u"cannot read the client file of %1 (%2)"_s.arg(native(parser.value(dataDir)), error.detail));
        // The record is checked against the count only after the client file is read. A non-number
        // such as "x" is reported as out of range, with the text as given.
        if (!okRecord || n < 1 || n > store.count())
            return fail(u"record %1 is out of range: the client file holds %2 client(s)"_s.arg(
                parser.value(record), QString::number(store.count())));
        fields = kvd::sheetFieldsFor(store.client(n));
    }
    const kvd::SheetLayout& layout = kvd::answerSheetLayout();
    const QImage image = kvd::renderFilledSheet(layout, kvd::marksFor(layout, fields), options);
    QString error;
    if (!writeImage(image, parser.value(out), &error))
        return fail(error);
    // Prints the same kind of JSON line that read-sheet gives for a sheet it reads, always with
    // number 1.
    say(jsonLine(sheetLine(parser.value(out), fields, 1)));
    return 0;
}

int readSheetCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption programDir(u"program-dir"_s, u"The program folder."_s, u"P"_s);
    const QCommandLineOption writeBack(u"write-back"_s, u"Store the rewritten x and y of ScanItem."_s);
    parser.addOptions({programDir, writeBack});
    // At least one image is required; the images are the positional arguments.
    if (!parser.parse(arguments) || !parser.isSet(programDir) || parser.positionalArguments().isEmpty())
        return fail(u"usage: kvd-cli read-sheet --program-dir P [--write-back] IMAGE..."_s);
    SheetDatabase sheet;
    QString error;
    if (!openSheetDatabase(parser.value(programDir), sheet, &error))
        return fail(error);
    const QStringList images = parser.positionalArguments();
    // Each image yields one JSON line: its fields numbered by position from 1, or its error. A
    // failed image does not stop the rest, and the exit code stays 0 unless the write-back fails.
    for (int i = 0; i < images.size(); ++i) {
        const kvd::SheetFileResult result = kvd::readSheetFile(images.at(i), sheet.table);
        if (result.ok())
            say(jsonLine(sheetLine(images.at(i), result.fields, i + 1)));
        else
            say(jsonLine({{u"image"_s, images.at(i)}, {u"error"_s, result.error}}));
    }
    if (parser.isSet(writeBack)) {
        // Runs once, after every image has been read, and stores the x and y that the ScanItem
        // table holds at that point.
        const kvd::DbError result = sheet.table.saveOrigins(sheet.database);
        if (!result.ok())
            return fail(u"cannot store the x and y of ScanItem (%1)"_s.arg(result.detail));
    }
    return 0;
}

} // namespace kvdcli
