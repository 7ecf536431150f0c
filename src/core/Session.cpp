#include "core/Session.h"

#include <QCoreApplication>

namespace kvd {

namespace {

// The databases must be closed while Qt Sql still exists, which is no longer true when static objects are
// destroyed at exit; closing them with the application object is early enough.
void closeDatabases()
{
    session().questionDb.close();
    session().scannedDb.close();
}

} // namespace

Session& session()
{
    static Session theSession;
    static const bool closedWithApplication = (qAddPostRoutine(closeDatabases), true);
    Q_UNUSED(closedWithApplication)
    return theSession;
}

void Session::reset()
{
    questionDb.close();
    scannedDb.close();
    store = ClientStore{};
    flags = WorkflowFlags{};
    FilePath.clear();
    SndPath.clear();
    PrintDOS = true;
    SectionEnd = {0, 88, 126, 145, 161};
}

} // namespace kvd
