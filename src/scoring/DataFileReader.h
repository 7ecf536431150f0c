#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace kvd {

// Reads a Windows-1252 text data file the way BASIC's Input # and Line Input # do.
//
// Fields: blanks (space, tab) and line ends before a field are skipped. A bare field ends at a comma or at
// a line end and loses its trailing blanks. A field that starts with a double quote is kept exactly up to
// the closing quote (commas included); whatever follows up to the next delimiter is skipped. One delimiter
// (a comma, CR LF, CR or LF) is consumed after each field, so a whole-line read that follows starts on the
// next line.
//
// Whole lines run to the next CR LF, CR or LF (which is consumed) and keep their blanks.
//
// The first failure (early end of file, a field that is not a whole number) is kept in error(); every
// later read then fails too, so a caller may read a whole block and check once.
class DataFileReader
{
public:
    // Reads the whole file at path. On failure returns nothing and sets *error (when given) to a message
    // naming the file.
    static std::optional<DataFileReader> open(const QString& path, QString* error);

    // fileName is used in error messages, e.g. "KVDB.TXT".
    explicit DataFileReader(QByteArray bytes, QString fileName);

    bool readInt(qint16& value); // a whole number from -32768 to 32767, optionally signed
    bool readString(QString& value);
    bool readLine(QString& line);

    // For a file read by count, after its last value: true when nothing is left but blanks, line ends and
    // end-of-file marks (Ctrl-Z). Otherwise the file holds more values than its layout names, which means it
    // is damaged (a line written twice, say): records that as the error, quoting the first extra field.
    bool expectEnd();
    // Nothing at all is left: no further line can be read.
    bool atEndOfFile() const { return m_pos >= m_text.size(); }

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    const QString& fileName() const { return m_fileName; }

    // Records a problem with the item just read (e.g. a value out of its allowed range) as the reader's
    // error, with the file name, line and field number; returns false for convenience.
    bool fail(const QString& problem);

private:
    enum class Expected { Number, Text, Line };

    // The field's text stays valid until the next read.
    bool readField(QStringView& value, Expected expected);
    void skipBlanksAndLineEnds();
    bool consumeLineEnd();
    bool failAtEnd(Expected expected);
    bool failNotANumber(QStringView text);
    bool readPlainNumber(qint16& value);

    QString m_text;
    QString m_fileName;
    qsizetype m_pos = 0;
    int m_line = 1;       // line of m_pos
    int m_itemLine = 1;   // line where the last item started
    int m_itemNumber = 0; // fields and whole lines read so far
    QString m_error;
};

} // namespace kvd
