#pragma once

// Reads CSV text strictly as RFC 4180 writes it, so that a test sees every quoting fault: rows end in CR LF
// (the last one too), a field with a comma, quote or line break is quoted, a quote inside is doubled.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvdtest {

// The rows of the CSV text, or nothing when it is not well-formed.
inline std::optional<QList<QStringList>> parseCsv(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i) == u'"') {
            for (++i;; ++i) {
                if (i >= n)
                    return std::nullopt;
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"')
                        ++i;
                    else
                        break;
                }
                field += text.at(i);
            }
            ++i; // the closing quote
        } else {
            while (i < n && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n') {
                if (text.at(i) == u'"')
                    return std::nullopt;
                field += text.at(i++);
            }
        }
        row.append(field);
        field.clear();
        if (i < n && text.at(i) == u',') {
            ++i;
            continue;
        }
        if (text.mid(i, 2) != u"\r\n")
            return std::nullopt;
        i += 2;
        rows.append(row);
        row.clear();
    }
    return rows;
}

// A CSV file's rows as header name -> value, one map per row after the header.
inline QList<QMap<QString, QString>> csvRecords(const QList<QStringList>& rows)
{
    QList<QMap<QString, QString>> records;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QMap<QString, QString> record;
        for (qsizetype c = 0; c < rows[0].size(); ++c)
            record.insert(rows[0][c], rows[r].value(c));
        records.append(record);
    }
    return records;
}

} // namespace kvdtest
