#include "DataFileReader.h"

#include "records/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Optional sign and decimal digits only, within 16 bits.
std::optional<qint16> parseWholeNumber(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint32 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 32768)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 32767)
        return std::nullopt;
    return qint16(value);
}

} // namespace

std::optional<DataFileReader> DataFileReader::open(const QString& path, QString* error)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    QString problem;
    if (!file.exists())
        problem = QStringLiteral("The file %1 was not found.").arg(QDir::toNativeSeparators(path));
    else if (!file.open(QIODevice::ReadOnly))
        problem = QStringLiteral("The file %1 cannot be read: %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString());
    if (problem.isEmpty()) {
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return DataFileReader(std::move(bytes), name);
        problem = QStringLiteral("The file %1 cannot be read: %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    if (error)
        *error = problem;
    return std::nullopt;
}

DataFileReader::DataFileReader(QByteArray bytes, QString fileName)
    : m_text(cp1252::decode(bytes)), m_fileName(std::move(fileName))
{
}

bool DataFileReader::atEnd() const
{
    for (qsizetype i = m_pos; i < m_text.size(); ++i) {
        if (!isBlank(m_text.at(i)) && !isLineEnd(m_text.at(i)))
            return false;
    }
    return true;
}

bool DataFileReader::readInt(qint16& value)
{
    QString text;
    if (!readField(text, QStringLiteral("a number")))
        return false;
    const std::optional<qint16> number = parseWholeNumber(text);
    if (!number)
        return fail(QStringLiteral("\"%1\" is not a whole number from -32768 to 32767").arg(text));
    value = *number;
    return true;
}

bool DataFileReader::readString(QString& value)
{
    return readField(value, QStringLiteral("a text"));
}

bool DataFileReader::readLine(QString& line)
{
    if (failed())
        return false;
    if (atEndOfFile())
        return failAtEnd(QStringLiteral("a line"));
    ++m_itemNumber;
    m_itemLine = m_line;
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && !isLineEnd(m_text.at(m_pos)))
        ++m_pos;
    line = m_text.mid(start, m_pos - start);
    consumeLineEnd();
    return true;
}

bool DataFileReader::readField(QString& value, const QString& expected)
{
    if (failed())
        return false;
    skipBlanksAndLineEnds();
    if (atEndOfFile())
        return failAtEnd(expected);
    ++m_itemNumber;
    m_itemLine = m_line;

    const qsizetype size = m_text.size();
    if (m_text.at(m_pos) == u'"') {
        const qsizetype start = ++m_pos;
        while (m_pos < size && m_text.at(m_pos) != u'"' && !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
        value = m_text.mid(start, m_pos - start);
        if (m_pos < size && m_text.at(m_pos) == u'"')
            ++m_pos;
        while (m_pos < size && m_text.at(m_pos) != u',' && !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < size && m_text.at(m_pos) != u',' && !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
        qsizetype end = m_pos;
        while (end > start && isBlank(m_text.at(end - 1)))
            --end;
        value = m_text.mid(start, end - start);
    }
    if (m_pos < size && m_text.at(m_pos) == u',')
        ++m_pos;
    else
        consumeLineEnd();
    return true;
}

void DataFileReader::skipBlanksAndLineEnds()
{
    while (m_pos < m_text.size()) {
        const QChar c = m_text.at(m_pos);
        if (isBlank(c))
            ++m_pos;
        else if (!isLineEnd(c) || !consumeLineEnd())
            break;
    }
}

bool DataFileReader::consumeLineEnd()
{
    if (m_pos >= m_text.size())
        return false;
    if (m_text.at(m_pos) == u'\r') {
        ++m_pos;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'\n')
            ++m_pos;
    } else if (m_text.at(m_pos) == u'\n') {
        ++m_pos;
    } else {
        return false;
    }
    ++m_line;
    return true;
}

bool DataFileReader::failAtEnd(const QString& expected)
{
    if (!failed())
        m_error = m_fileName + u": the file ends where "_s + expected + u" was expected (field "_s +
                  QString::number(m_itemNumber + 1) + u")."_s;
    return false;
}

bool DataFileReader::fail(const QString& problem)
{
    if (!failed())
        m_error = m_fileName + u", line "_s + QString::number(m_itemLine) + u": "_s + problem +
                  u" (field "_s + QString::number(m_itemNumber) + u")."_s;
    return false;
}

} // namespace kvd
