#pragma once

// The question database of a deployment, built from tab-separated tables: one table per file, named after it.
// The language tables (English, Spanish, in any letter case) must hold the question columns and items 1 to
// 161 in order; any other table is stored with the columns of its header.

#include "cli/ContentFiles.h"
#include "sheet/ScanItemTable.h"

#include <QList>
#include <QString>

namespace kvdcli {

bool isLanguageTable(const QString& tableName);

// Checks a language table: the question columns (no others), 161 rows, row k holding ID k, and the statement
// and the first two answers filled in. Returns an empty text when the table is fine, else the first problem.
QString checkLanguageTable(const TsvTable& table);

// A language table's cell by question column name ("" for an empty cell).
QString questionCell(const TsvTable& table, int row, const QString& column);

// Writes a new question database at path holding the tables in the order given and then, unless there are
// none, the answer-sheet layout ScanItem with the rows given; an earlier file is replaced only once the new
// one is complete.
bool writeQuestionDatabase(const QString& path, const QList<TsvTable>& tables,
                           const QList<kvd::ScanItemRow>& scanItems, QString* error);

} // namespace kvdcli
