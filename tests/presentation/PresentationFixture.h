/*
 * Builds a throwaway program installation for the presentation tests and hands out the pieces the
 * tests need. sampleItem and sampleTable generate the rows, and writeQuestionTable stores them in
 * SQLite through a private named connection. The PresentationFixture constructor first adds each
 * language (table, instruction file, clips), then writes the ini and the client file, loads the
 * clients into the store and snapshots the file. material() opens the question database on first
 * use, and window() combines the store, newClient, that material and the narration recorder into a
 * PresentQAWindow.
 */
#pragma once

// A program folder laid out for the on-screen test: question tables of 161 items (with clip names), the
// instruction files the deployment builder copies, a narration folder with a (silent) file for every clip,
// and a client file of two clients with a third begun in the work slot.

#include "../app/AppFixture.h"
#include "TestClients.h"
#include "presentation/OnScreenTest.h"
#include "presentation/PresentQAWindow.h"
#include "records/AnswerSections.h"
#include "records/Windows1252.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace kvdtest {

// One row of a question table.
struct QuestionRow
{
    QString id;
    QString statement;
    QString statementClip;
    // Always five entries after sampleItem; slots past the item's real answers hold empty strings.
    QStringList answers; // 5
    // Parallel to answers: a clip name where the answer has text, an empty string where it has
    // none.
    QStringList clips;   // 5
};

// Item k of a language: section 1 true/false, sections 2 and 4 the rating scale, section 3 four answers of
// its own; clips Q<k> and Q<k>A<n>.
inline QuestionRow sampleItem(int k, bool spanish = false)
{
    QuestionRow row;
    row.id = QString::number(k);
    row.statement = (spanish ? QStringLiteral("Oración %1") : QStringLiteral("Statement %1")).arg(k);
    row.statementClip = QStringLiteral("Q%1").arg(k);
    // The section decides the answer set: 2 for section 1, 4 for section 3, and the 4-step scale
    // for every other section.
    switch (kvd::sectionOfItem(k)) {
    case 1:
        row.answers = spanish ? QStringList{QStringLiteral("Cierto"), QStringLiteral("Falso")}
                              : QStringList{QStringLiteral("True"), QStringLiteral("False")};
        break;
    case 3:
        for (int n = 1; n <= 4; ++n)
            row.answers.append(QStringLiteral("Choice %1 of item %2").arg(n).arg(k));
        break;
    default:
        row.answers = QStringList{QStringLiteral("Rare or Never"), QStringLiteral("Sometimes"),
                                  QStringLiteral("Often"), QStringLiteral("Very Often or Always")};
    }
    // Padding to five lets ANSWER1..ANSWER5 each find an entry; a section 1 item ends as True,
    // False and three empty strings.
    while (row.answers.size() < 5)
        row.answers.append(QString());
    // For item 7 in section 1 this gives Q7A1, Q7A2 and three empty names, so no clip exists for
    // an absent answer.
    for (int n = 1; n <= 5; ++n)
        row.clips.append(row.answers.at(n - 1).isEmpty() ? QString()
                                                         : QStringLiteral("Q%1A%2").arg(k).arg(n));
    return row;
}

inline QList<QuestionRow> sampleTable(bool spanish = false)
{
    QList<QuestionRow> rows;
    for (int k = 1; k <= kvd::ItemCount; ++k)
        rows.append(sampleItem(k, spanish));
    return rows;
}

// Creates (or replaces) a question table in a question database that is not open in the program.
inline void writeQuestionTable(const QString& database, const QString& table, const QList<QuestionRow>& rows,
                               const QStringList& columns = kvd::questionTableColumns())
{
    // A named connection keeps the fixture's handle apart from the default connection and lets it
    // be removed by name afterwards.
    const QString connection = QStringLiteral("fixture-questions");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(database);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(database));
        QSqlQuery query(db);
        // Dropping first is what makes a second call with the same table replace the rows rather
        // than fail on CREATE.
        query.exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(table));
        QStringList definitions;
        QStringList marks;
        for (const QString& column : columns) {
            // Only the ID column is INTEGER; every other column, answers and clips included, is
            // TEXT.
            definitions.append(QStringLiteral("\"%1\" %2")
                                   .arg(column, column == QLatin1String("ID") ? QStringLiteral("INTEGER")
                                                                              : QStringLiteral("TEXT")));
            marks.append(QStringLiteral("?"));
        }
        if (!query.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, definitions.join(u','))))
            qFatal("cannot create %s: %s", qPrintable(table), qPrintable(query.lastError().text()));
        // Grouping the 161 inserts in one transaction avoids a separate commit per row.
        db.transaction();
        query.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks.join(u',')));
        for (const QuestionRow& row : rows) {
            QVariantList values;
            for (const QString& column : columns) {
                // Empty answers and clips are stored as NULL; id, statement and statement clip are
                // stored as strings even when empty.
                const auto cell = [](const QString& text) {
                    return text.isEmpty() ? QVariant() : QVariant(text);
                };
                // Columns are matched by name; for ANSWERn the last character picks the slot, so
                // ANSWER3 reads answers.at(2), and any remaining column reads clips the same way.
                if (column == QLatin1String("ID"))
                    values.append(row.id);
                else if (column == QLatin1String("TestQuestion"))
                    values.append(row.statement);
                else if (column == QLatin1String("QuestionAudio"))
                    values.append(row.statementClip);
                else if (column.startsWith(QLatin1String("ANSWER")))
                    values.append(cell(row.answers.at(column.right(1).toInt() - 1)));
                else
                    values.append(cell(row.clips.at(column.right(1).toInt() - 1)));
            }
            // Values are bound by position in the column order, matching the ? marks built above.
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values.at(i));
            if (!query.exec())
                qFatal("cannot fill %s: %s", qPrintable(table), qPrintable(query.lastError().text()));
        }
        db.commit();
        db.close();
    }
    // Runs only after the scope closes, once no handle to the connection remains.
    QSqlDatabase::removeDatabase(connection);
}

// The instruction texts in the layout of the shipped files, with words the tests look for.
inline QString englishInstructions()
{
    // Four screens are marked [Inst0] to [Inst3], the same names addLanguage gives the instruction
    // clips.
    return QStringLiteral(
        "[Inst0]\n\n This questionnaire measures truthfulness. General words.\n\n Press the Enter key to "
        "begin.\n"
        "[Inst1]\n Answer the following statements TRUE or FALSE.\n\n Press Enter to begin.\n"
        "[Inst2]\n The next  series of  statements consists of  a number of  items  which you  should rate "
        "to\n"
        " show how often.\n\n                                    Rare or Never\n"
        "                                    Sometimes\n\n Answer each statement as it applies to you NOW. "
        "\n\n"
        " Press Enter to begin.\n"
        "[Inst3]\n The next series of  statements have four  choices or answers.\n\n"
        " Answer each statement as it applies to you NOW. \n\n Press Enter to begin.\n");
}

inline QString spanishInstructions()
{
    return QStringLiteral(
        "[Inst0]\nInstrucciones\n     Varias oraciones que aparecen en este cuaderno son de carácter "
        "íntimo.\n"
        "     Oprima la tecla «Enter» para comenzar.\n"
        "[Inst1]\nLas oraciones de esta sección deben contestarse con «Cierto» o\n«Falso».\n\n"
        "Oprima la tecla «Enter» para comenzar.\n"
        "[Inst2]\nCalifíquese a sí mismo según las oraciones siguientes.\n\n            1. casi nunca o "
        "nunca\n"
        "            2. a veces\n"
        "[Inst3]\nEscoja la respuesta más acertada a las siguientes oraciones.\n"
        "1, 2, 3 o 4. Luego oprima la tecla «Enter».\n");
}

struct PresentationFixture
{
    // Owns the program folder, its ini, the client file and the shared program state that the
    // store, question database and narration recorder come from.
    ProgramFixture program;
    // The client file's bytes as the constructor wrote them, read after the store loaded them
    // successfully.
    QByteArray fileBefore;

    // English only, unless languages names others; each gets its table, instruction file and clips.
    explicit PresentationFixture(const QStringList& languages = {QStringLiteral("English")})
    {
        // Spanish-named languages get the Spanish sample wording; all others get English.
        for (const QString& language : languages)
            addLanguage(language, sampleTable(kvd::isSpanish(language)));
        // The ini's SndPath of "." is mirrored into the live state, so the narration folder built
        // later resolves the same way.
        program.writeIni(QStringLiteral("[Path]\r\nFilePath=%1\r\nSndPath=.\r\n").arg(program.dataDir()));
        program.state.SndPath = QStringLiteral(".");
        // The order matters: clients are written, then loaded into the store (fatal on failure),
        // and only then snapshotted.
        program.writeClients(completeClients({QStringLiteral("Bob"), QStringLiteral("Cy")}));
        if (!store().LoadClients(program.dataDir()).ok())
            qFatal("cannot load the clients");
        fileBefore = readFile(program.clientFile());
    }

    void addLanguage(const QString& language, const QList<QuestionRow>& rows)
    {
        // Every language shares the one database file, each as a table named after the language.
        writeQuestionTable(program.programFile("KVD32B.MDB"), language, rows);
        writeInstructions(language, kvd::isSpanish(language) ? spanishInstructions() : englishInstructions());
        QDir().mkpath(clipFolder(language));
        QStringList clips{QStringLiteral("Inst0"), QStringLiteral("Inst1"), QStringLiteral("Inst2"),
                          QStringLiteral("Inst3")};
        // The clip list is the four instruction clips, then per row the statement clip and its
        // five answer clips; empty names are skipped and each remaining one becomes a zero-byte
        // .wav.
        for (const QuestionRow& row : rows)
            clips += QStringList{row.statementClip} + row.clips;
        for (const QString& clip : clips) {
            if (!clip.isEmpty())
                writeFile(QDir(clipFolder(language)).filePath(clip + QStringLiteral(".wav")), QByteArray());
        }
    }

    // A language as the demonstration content of contentFolder (the repository's content/) has it: its
    // question table questions/<language>.tsv and its instructions questions/<language>-instructions.txt.
    void addContentLanguage(const QString& language, const QString& contentFolder)
    {
        const QDir questions(contentFolder + QStringLiteral("/questions"));
        const QStringList lines =
            QString::fromUtf8(readFile(questions.filePath(language + QStringLiteral(".tsv"))))
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                .split(u'\n', Qt::SkipEmptyParts);
        QList<QuestionRow> rows;
        // The first line is a header and is skipped.
        for (const QString& line : lines.mid(1)) {
            QStringList cells = line.split(u'\t');
            // Padding to 13 cells makes short lines safe to index: 0 id, 1 statement, 2 statement
            // clip, 3–7 answers, 8–12 clips.
            cells.resize(13);
            rows.append({cells[0], cells[1], cells[2], cells.mid(3, 5), cells.mid(8, 5)});
        }
        // A partial table is fatal, so every item number the tests step through has a row.
        if (rows.size() != kvd::ItemCount)
            qFatal("the %s content of %s holds no whole test", qPrintable(language),
                   qPrintable(contentFolder));
        addLanguage(language, rows);
        // This replaces the built-in instructions addLanguage just wrote with the content folder's
        // own file.
        writeInstructions(language, QString::fromUtf8(readFile(
                                        questions.filePath(language + QStringLiteral("-instructions.txt")))));
    }

    // As the deployment builder writes it: Windows-1252 with CR LF line ends.
    void writeInstructions(const QString& language, QString text) const
    {
        // Line feeds become CR LF before encoding, matching the layout the deployment builder
        // produces.
        text.replace(u'\n', QStringLiteral("\r\n"));
        writeFile(program.programDir() + u'/' + language + QStringLiteral("-instructions.txt"),
                  kvd::cp1252::encode(text));
    }

    QString clipFolder(const QString& language) const
    {
        return program.programDir() + QStringLiteral("/KVDTest/sound/") + language;
    }

    kvd::ClientStore& store() { return program.state.store; }
    RecordingNarrationPlayer& narration() { return program.narration; }

    void openQuestions()
    {
        // Opens the database shared through program state, the same one setup() and material()
        // hand to the code under test.
        if (!program.state.questionDb.open(program.programFile("KVD32B.MDB")).ok())
            qFatal("cannot open the question database");
    }

    kvd::OnScreenTestSetup setup()
    {
        // Every reference points into the fixture's program state; the last member is passed as
        // nullptr.
        return {store(),
                program.state.questionDb,
                program.programDir(),
                program.state.SndPath,
                narration(),
                program.state.textSize,
                nullptr};
    }

    // The test material of a language, as the on-screen test reads it.
    kvd::TestMaterial material(const QString& language = QStringLiteral("English"))
    {
        // Opening lazily lets a test call material() without first calling openQuestions().
        if (!program.state.questionDb.isOpen())
            openQuestions();
        QString error;
        const auto items = kvd::readQuestionTable(program.state.questionDb, language, &error);
        const auto screens = kvd::loadInstructionScreens(program.programDir(), language, &error);
        // A missing table or instruction file is fatal; the one error string carries the reason.
        if (!items || !screens)
            qFatal("the fixture's %s test cannot be read: %s", qPrintable(language), qPrintable(error));
        return {language, *items, *screens};
    }

    // A new client (it becomes client 3 when stored), as the client information leaves it.
    kvd::EnteredClient newClient = []() {
        // Evaluated once per fixture when it is constructed: a fresh record dated 2024-03-04 with
        // only the name set, and 0 as the second member.
        kvd::EnteredClient client{kvd::newClientRecord(QDate(2024, 3, 4)), 0};
        client.record.set(kvd::Field::Name, QStringLiteral("Ann Lee"));
        return client;
    }();

    // A presentation window for the new client.
    std::unique_ptr<kvd::PresentQAWindow> window(const QString& language = QStringLiteral("English"),
                                                 kvd::TextSize textSize = kvd::TextSize(),
                                                 kvd::SittingKeeping keeping = {})
    {
        // Reads the material again on each call and builds the narration folder from the program
        // folder, the state's SndPath and the language.
        return std::make_unique<kvd::PresentQAWindow>(
            store(), newClient, material(language), narration(),
            kvd::NarrationFolder(program.programDir(), program.state.SndPath, language), textSize,
            std::move(keeping));
    }
};

} // namespace kvdtest
