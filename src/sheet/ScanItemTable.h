#pragma once

// The layout table ScanItem of the question database: one row per item of the answer sheet, in the order the
// sheet is read. Rows are read once into memory and converted the way a reader takes them; what a row lacks
// is kept with it, so that only the reader that needs a broken value fails.

#include "records/Database.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kvd {

// The columns of ScanItem, in table order: LocationName (TEXT), DimX, DimY (INTEGER), r, theta (REAL),
// x, y (INTEGER), dx, dy (REAL).
QStringList scanItemColumns();

// A row as it is stored.
struct ScanItemRow
{
    QString LocationName;
    qint16 DimX = 1;
    qint16 DimY = 1;
    float r = 0;
    float theta = 0;
    qint16 x = 0;
    qint16 y = 0;
    double dx = 0;
    double dy = 0;

    bool operator==(const ScanItemRow&) const = default;
};

// Creates ScanItem with the rows in order in an open database, replacing an earlier ScanItem. The caller
// holds the transaction.
bool createScanItemTable(QSqlDatabase& db, const QList<ScanItemRow>& rows, QString* error);
// The same on a database file that is not open elsewhere, in one transaction.
bool writeScanItemTable(const QString& databasePath, const QList<ScanItemRow>& rows, QString* error);

// The numeric columns a reader takes from a row.
enum class ScanColumn { DimX, DimY, r, theta, dx, dy };

// One row converted for reading. Each numeric column holds its value or, in `problem`, why a reader cannot
// take it ("dy is empty", "DimX holds \"abc\", not a number", "ScanItem has no column dy").
struct ScanItem
{
    int row = 0; // 1 for the first row
    QString locationName;
    QString locationProblem; // set only when the table has no LocationName column
    QString originProblem;   // set when the table has no x or no y column to write the origin into
    std::array<double, 6> number{};
    std::array<QString, 6> problem;

    // The origin the last reading wrote into x and y.
    std::optional<std::pair<qint16, qint16>> origin;

    double value(ScanColumn column) const { return number[size_t(column)]; }
    const QString& problemOf(ScanColumn column) const { return problem[size_t(column)]; }
    // "row 12 (GENDER)"
    QString where() const;
};

class ScanItemTable
{
public:
    // The most rows read: the sheet's 199 items and one more, so that a table longer than the sheet is seen
    // without walking all of it.
    static constexpr int RowsRead = 200;

    // Reads the first RowsRead rows of ScanItem in stored order. An error only when there is no table to read
    // (or the database cannot be read, or is damaged); damaged rows and missing columns are kept as the rows'
    // problems.
    static DbError load(const Database& database, ScanItemTable& out);
    static ScanItemTable fromRows(const QList<ScanItemRow>& rows);

    int rowCount() const { return int(m_items.size()); }
    // Row 1 .. rowCount().
    ScanItem& item(int row) { return m_items[row - 1]; }
    const ScanItem& item(int row) const { return m_items.at(row - 1); }

    // True when the table holds exactly these rows, x and y aside (every reading rewrites them); otherwise
    // *difference says which row differs first and how.
    bool matches(const QList<ScanItemRow>& rows, QString* difference) const;

    // Writes the origins of the rows a reading wrote (edit, set x and y, update for each), in one
    // transaction, as the rows were read.
    DbError saveOrigins(const Database& database) const;

private:
    QList<ScanItem> m_items;
};

} // namespace kvd
