#pragma once

#include "entry/EntryMode.h"
#include "paperentry/AnswerTypes.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QGridLayout;
class QTableWidget;

namespace kvd {

class ClientRecord;
class ClientStore;
struct EnteredClient;
class Database;
class HelpLine;
class MenuChoices;

// "Edit Client Responses": the supervisor keys the 161 answers of the client it is given from a
// paper answer sheet, edits those of an existing client or checks those a scanned sheet gave. The questions
// of the table "English" are laid out in response grids side by side, one grid per run of questions with the
// same answer scale; in a grid each digit the scale takes answers the current row and moves on to the next
// row (from the last row to the next grid), any other key beeps.
//
// "Save" saves the client with these answers to the client file (a new client is appended), and the window
// returns Accepted; when the file cannot be written the supervisor is told and the window stays open with
// everything typed. "Cancel" returns Rejected and leaves the client as it was. What must be recorded before
// the write is left to the caller (see setBeforeWrite).
class ResponseGridForm : public QDialog
{
    Q_OBJECT
public:
    enum ButtonIndex { Save = 0, Cancel = 1 };

    ResponseGridForm(ClientStore& store, EnteredClient& client, EntryMode mode, const Database& questions,
                     QWidget* parent = nullptr);
    ~ResponseGridForm() override;

    // A question table that cannot be read is reported here and the window is not shown (Rejected). A scanned
    // client whose answers are short is warned about before the window shows.
    int exec() override;

    // Lays the grids out for a part of the screen (beside the scanned sheet) instead of the whole screen, and
    // places the window there.
    void fitWithin(const QRect& room);

    // The answers as they stand in the window, question 1 first; empty when the questions could not be read.
    QString responses() const { return m_responses; }

    // A step "Save" runs right before the client is written, with the record number it is written as and the
    // record with the answers. When it returns false the record is not written and the window ends as
    // "Cancel" does (the step tells the supervisor why).
    using BeforeWrite = std::function<bool(int recordNumber, const ClientRecord& values)>;
    void setBeforeWrite(BeforeWrite step) { m_beforeWrite = std::move(step); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override; // closing the window is "Cancel"

private:
    void buildUi();
    void buildGrids();
    struct GridFit
    {
        bool narrow = false; // the narrowest columns that still show their headers and marks
        int rows = 1;        // rows of grids
        int visibleRows = 16;
    };
    void arrangeGrids(const GridFit& fit);
    void fitGrids(const QSize& room);
    void fitGridsToScreen();
    void loadResponses();
    void drawRowMarks(QTableWidget* grid, int row);
    int gridIndex(const QObject* watched) const;
    bool handleGridKey(int grid, QKeyEvent* key);
    int questionInRow(const QTableWidget* grid, int row) const;
    void goToRow(int grid, int row);
    void moveOn(int grid, int row);
    void onChoice(int index);
    void save();

    ClientStore& m_store;
    EnteredClient& m_client;
    EntryMode m_mode;
    QList<GridPlan> m_plan;
    QString m_loadError;
    bool m_scanPadded = false;
    QString m_responses; // one digit per question, "0" = no answer
    QList<QTableWidget*> m_grids;
    QList<QWidget*> m_gridColumns; // each grid under its section label
    QGridLayout* m_gridArea = nullptr;
    QLabel* m_clientName = nullptr;
    QWidget* m_frame = nullptr;
    HelpLine* m_msgPanel = nullptr;
    MenuChoices* m_menu = nullptr;
    bool m_activated = false;
    BeforeWrite m_beforeWrite;
};

} // namespace kvd
