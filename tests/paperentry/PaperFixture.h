#pragma once

// A question database, a data folder with a client file loaded into a client store, and the keys of a
// supervisor at the keyboard, for the windows of paper entry.

#include "QuestionTables.h"
#include "TestClients.h"
#include "TestSupport.h"
#include "WindowDriving.h"
#include "records/ClientStore.h"
#include "records/Schema.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <sys/types.h>

namespace kvdtest {

struct PaperFixture
{
    QTemporaryDir root;
    kvd::Database questions{QStringLiteral("paper-questions")};
    kvd::ClientStore store;
    kvd::EnteredClient client; // what the window under test works on

    // A question database holding the tables named, the first of them filled with the questions given.
    explicit PaperFixture(const SecondAnswers& answers = sheetAnswers(),
                          const QStringList& tables = {QStringLiteral("English")},
                          const QList<QVariant>& ids = {})
    {
        const QString database = root.filePath(QStringLiteral("KVD32B.MDB"));
        QDir().mkpath(dataDir());
        if (!kvd::createQuestionDatabase(database, tables).ok() || !questions.open(database).ok() ||
            !fillQuestionTable(questions, answers, tables.first(), ids))
            qFatal("cannot create the test question database");
    }

    QString dataDir() const { return root.filePath(QStringLiteral("data")); }
    QString clientFile() const { return dataDir() + QStringLiteral("/DATA401.KVD"); }
    QByteArray file() const { return readFile(clientFile()); }

    // Writes the client file and loads it into the store; the client worked on is client 1.
    bool load(const QList<kvd::ClientRecord>& clients)
    {
        writeFile(clientFile(), clientFileBytes(clients));
        if (!store.LoadClients(dataDir()).ok())
            return false;
        client = kvd::EnteredClient{store.client(1), 1};
        return true;
    }
    // The client worked on becomes client number of the store, or a new client dated day.
    void edit(int number) { client = kvd::EnteredClient{store.client(number), number}; }
    void beginNewClient(const QDate& day) { client = kvd::EnteredClient{kvd::newClientRecord(day), 0}; }

    // From now on every write of the client file fails as on a write-protected disk (or works again).
    void protectDisk(bool on)
    {
        if (!on) {
            store.setFileCalls({});
            return;
        }
        store.setFileCalls({[](int, const void*, size_t, off_t) -> ssize_t {
                                errno = EROFS;
                                return -1;
                            },
                            {}});
    }
};

inline void resetMessages()
{
    kvd::MessageBox::setTestMode(true);
    kvd::MessageBox::resetTestState();
}

// Types each character into whatever has the focus, as the supervisor's keystrokes arrive.
inline void keyIn(const QString& keys)
{
    for (QChar c : keys)
        QTest::keyClick(focused(), char(c.unicode()));
}

inline QString helpLine(QWidget* window, const char* name = "MsgPanel")
{
    return window->findChild<QLabel*>(QLatin1String(name))->text();
}

// Answers valid in every section: 1 and 2 in turn in section 1, 1 to 4 in turn after it, shifted by offset.
inline QString validAnswers(int offset = 0)
{
    QString answers;
    for (int item = 1; item <= kvd::ItemCount; ++item)
        answers += QChar(u'1' + (item + offset) % (item <= 88 ? 2 : 4));
    return answers;
}

inline kvd::ClientRecord clientWithAnswers(const QString& name, const QString& answers)
{
    return completeClient(name, {{kvd::Field::Answers, answers}});
}

} // namespace kvdtest
