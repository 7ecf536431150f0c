#pragma once

// The ClientTable row a read sheet becomes.

#include "sheet/SheetReader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace kvd {

// Column name and value, in ClientTable's column order: DeleteFlag 0 and ClientNumber (numbers), then texts:
// the name, the fields as read, the age at first arrest, the months (after the blank-column rule) and the
// eleven court-history counts through CountToStored ("-1" for N), today as mm/dd/yyyy and timeseditted "0".
QList<std::pair<QString, QVariant>> clientTableValues(const SheetFields& fields, int clientNumber,
                                                      const QString& name, const QDate& today);

} // namespace kvd
