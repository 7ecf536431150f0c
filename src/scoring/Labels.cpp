/*
 * Maps a coded client field's text to its printed label through the choice lists, and reads "N/A"
 * for anything that is not a valid code.
 */
#include "Labels.h"

#include "records/ChoiceLists.h"

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

QString lookUp(ChoiceList list, const QString& code)
{
    const QStringList& labels = listEntries(list);
    bool ok = false;
    const int index = code.trimmed().toInt(&ok);
    // The size check rejects "01" or "+1", which toInt accepts, so only a single digit can index
    // the list.
    if (!ok || index < 0 || index >= labels.size() || code.trimmed().size() != 1)
        return u"N/A"_s;
    return labels.at(index);
}

} // namespace

QString SexLabel(const QString& code)
{
    return lookUp(ChoiceList::Gender, code);
}

QString EthnicityLabel(const QString& code)
{
    return lookUp(ChoiceList::Race, code);
}

QString MaritalStatusLabel(const QString& code)
{
    return lookUp(ChoiceList::Marital, code);
}

} // namespace kvd
