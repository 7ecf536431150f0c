#include "Labels.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

QString lookUp(const QStringList& labels, const QString& code)
{
    bool ok = false;
    const int index = code.trimmed().toInt(&ok);
    if (!ok || index < 0 || index >= labels.size() || code.trimmed().size() != 1)
        return u"N/A"_s;
    return labels.at(index);
}

} // namespace

QString SexLabel(const QString& code)
{
    static const QStringList labels{u"N/A"_s, u"Male"_s, u"Female"_s};
    return lookUp(labels, code);
}

QString EthnicityLabel(const QString& code)
{
    static const QStringList labels{u"N/A"_s,   u"Caucasian"_s,       u"Black"_s, u"Hispanic"_s,
                                    u"Asian"_s, u"Native American"_s, u"Other"_s};
    return lookUp(labels, code);
}

QString MaritalStatusLabel(const QString& code)
{
    static const QStringList labels{u"N/A"_s,      u"Single"_s,    u"Married"_s,
                                    u"Divorced"_s, u"Separated"_s, u"Widowed"_s};
    return lookUp(labels, code);
}

} // namespace kvd
