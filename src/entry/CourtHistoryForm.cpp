#include "entry/CourtHistoryForm.h"

#include "core/EntryRules.h"
#include "core/Session.h"
#include "records/ClientRecord.h"
#include "records/CourtValues.h"
#include "ui/EntryForms.h"
#include "ui/FieldEntry.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <array>

namespace kvd {

namespace {

struct CourtFieldInfo
{
    const char* objectName;
    const char* caption;
    Field recordField;
};

constexpr std::array<CourtFieldInfo, CourtFieldCount> courtFields = {{
    {"txtFirstArrest", "1. Age at first arrest:", Field::AgeAtFirstArrest},
    {"txtFelonyArrests", "2. Number of felony arrests:", Field::FelonyArrests},
    {"txtTimesProbation", "3. Number of times on probation:", Field::TimeonProbation},
    {"txtProbationRevocation", "4. Number of probation revocations:", Field::ProbationRevocations},
    {"txtTimesParole", "5. Number of times on parole:", Field::TimesonParole},
    {"txtParoleRevocation", "6. Number of parole revocations:", Field::ParoleRevocations},
    {"txtTimeArrest", "7. Total number of times arrested:", Field::TimesArrested},
    {"txtYearsJailPrison", "8. Number of years in jail and prison:", Field::YearsinJailorPrison},
    {"txtAlcoholArrests", "9. Number of alcohol arrests:", Field::AlcoholArrests},
    {"txtDrugArrests", "10. Number of drug arrests:", Field::DrugArrests},
    {"txtDUIDWI", "11. Number of DUI/DWI arrests:", Field::DuiOrDwiArrests},
    {"txtEscapes", "12. Number of escape attempts:", Field::EscapeAttempts},
    {"txtMonthsToServe", "13. Number of months left to serve:", Field::MonthsLeftToServe},
}};

// The order in which "Information OK" looks for a field left empty.
constexpr std::array<int, CourtFieldCount> emptySearchOrder = {1, 13, 7, 2, 3, 4, 5, 6, 9, 10, 11, 8, 12};

QString helpText(int number)
{
    if (number == 1)
        return QStringLiteral("Enter age in number of years or N for Not Available, then press Enter.");
    return QStringLiteral("Type a value 0 to 99 or N for Not Available, then press Enter.");
}

QString refusalText(int number)
{
    if (number == 1)
        return QStringLiteral(
            "Enter age in number of years or N for not available. Press Enter to continue.");
    if (number == 2 || number == 3 || number == 5)
        return QStringLiteral("Enter a number from 0 to 99 or N for not available. Press Enter to continue.");
    return QStringLiteral("Enter a number from 0 to 99 or N for Not Available. Press Enter to continue.");
}

QString monthsTooLargeText(const QString& typed)
{
    return QStringLiteral("The client file can hold at most 99 months left to serve, so \"%1\" cannot be "
                          "stored. Enter a whole number from 0 to 99 or N for Not Available. Press Enter to "
                          "continue.")
        .arg(typed);
}

// A caption followed by a leader of spaced dots that runs up to the input box beside it.
class DotLeaderLabel : public QLabel
{
public:
    DotLeaderLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        const QSize hint = QLabel::sizeHint();
        return {hint.width() + fontMetrics().horizontalAdvance(QStringLiteral(" . . . .")), hint.height()};
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics = fontMetrics();
        const QRect area = contentsRect();
        const QString dot = QStringLiteral(" .");
        const int step = metrics.horizontalAdvance(dot);
        const int baseline = area.top() + (area.height() + metrics.ascent() - metrics.descent()) / 2;
        for (int x = area.left() + metrics.horizontalAdvance(text()); x + step <= area.right(); x += step)
            painter.drawText(x, baseline, dot);
    }
};

} // namespace

CourtHistoryForm::CourtHistoryForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCourtHistory"));
    setWindowTitle(QStringLiteral("Court History"));
    m_editMode = session().flags.EditMode;
    m_scanMode = session().flags.ScanMode;

    m_msgPanel = createMsgPanel(this);
    m_entry = new FieldEntry(this, m_msgPanel, QStringLiteral("Data Entry Error"));
    m_menu = new MenuChoices(this, m_msgPanel, CancelInput);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frCourt"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    buildFields(frame);

    QPushButton* ok = m_menu->addChoice(
        InformationOk, QStringLiteral("Information OK"),
        QStringLiteral("If information is correct press Enter or press Tab to change an entry."), this);
    QPushButton* cancel =
        m_menu->addChoice(CancelInput, QStringLiteral("Cancel Input"),
                          QStringLiteral("Cancel information input and return to Main Menu."), this);
    m_entry->setAfterLast(ok);
    connect(m_menu, &MenuChoices::chosen, this, [this](int index) {
        if (index == InformationOk)
            informationOk();
        else if (index == CancelInput)
            cancelInput();
    });
    setTabOrder(field(CourtFieldCount), ok);
    setTabOrder(ok, cancel);

    layOutEntryWindow(this, frame, {m_menu->panel(InformationOk), m_menu->panel(CancelInput)}, m_msgPanel);
    CenterWindow(this);

    if (m_editMode)
        GetCourtData();
}

// The field conventions go first, so that no leave step runs while the fields are being taken down.
CourtHistoryForm::~CourtHistoryForm()
{
    delete m_entry;
    m_entry = nullptr;
}

void CourtHistoryForm::buildFields(QWidget* frame)
{
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(16, 12, 16, 16);
    grid->setVerticalSpacing(4);

    m_clientName = new QLabel(frame);
    m_clientName->setObjectName(QStringLiteral("lblClientName"));
    m_clientName->setTextFormat(Qt::PlainText);
    QFont nameFont = m_clientName->font();
    nameFont.setBold(true);
    m_clientName->setFont(nameFont);
    m_clientName->setVisible(false);
    grid->addWidget(m_clientName, 0, 0, 1, 2, Qt::AlignHCenter);

    QLineEdit* previous = nullptr;
    for (int number = 1; number <= CourtFieldCount; ++number) {
        const CourtFieldInfo& info = courtFields[number - 1];
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(QString::fromLatin1(info.objectName));
        edit->setMaxLength(number == MonthsLeftToServeField ? 3 : 2);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
        auto* caption = new DotLeaderLabel(QString::fromLatin1(info.caption), frame);
        caption->setObjectName(QStringLiteral("lblCourtInfo_%1").arg(number - 1));
        caption->setBuddy(edit);
        grid->addWidget(caption, number, 0);
        grid->addWidget(edit, number, 1);
        if (previous)
            setTabOrder(previous, edit);
        previous = edit;

        FieldEntry::FieldRules rules;
        rules.widget = edit;
        rules.caption = caption;
        rules.help = helpText(number);
        rules.check = [this, number] { return checkField(number); };
        rules.storable = [this, number] { return courtValueFits(number, field(number)->text()); };
        m_entry->addField(rules);
    }
}

QLineEdit* CourtHistoryForm::field(int number) const
{
    return qobject_cast<QLineEdit*>(m_entry->widget(number - 1));
}

void CourtHistoryForm::fillFields(const ClientRecord& values)
{
    for (int number = 1; number <= CourtFieldCount; ++number)
        m_entry->setText(number - 1, StoredToText(values.get(courtFields[number - 1].recordField).trimmed()));
}

void CourtHistoryForm::GetCourtData()
{
    fillFields(session().store.current());
}

void CourtHistoryForm::RecordToDB()
{
    ClientRecord& record = session().store.current();
    for (int number = 1; number <= CourtFieldCount; ++number)
        record.set(courtFields[number - 1].recordField, courtValueToStored(number, field(number)->text()));
}

void CourtHistoryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    activate();
}

void CourtHistoryForm::activate()
{
    m_menu->reset();
    m_clientName->setText(session().store.current().get(Field::Name).trimmed());
    m_clientName->setVisible(true);
    QWidget* first =
        m_editMode || m_scanMode ? static_cast<QWidget*>(m_menu->button(InformationOk)) : field(1);
    first->setFocus(Qt::OtherFocusReason);
}

void CourtHistoryForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CourtHistoryForm::reject()
{
    cancelInput();
}

// The Enter check: N, or a number in the field's range; field 13 also within what the record can hold.
bool CourtHistoryForm::checkField(int number)
{
    const int index = number - 1;
    const QString value = field(number)->text().trimmed();
    m_entry->setText(index, isNotAvailable(value) ? QStringLiteral("N") : value);
    switch (checkCourtValue(number, value)) {
    case CourtCheck::Pass:
        return true;
    case CourtCheck::OutOfRange:
        m_entry->refuse(index, refusalText(number), {.beep = true, .clear = true});
        return false;
    case CourtCheck::MonthsTooLarge:
        m_entry->refuse(index, monthsTooLargeText(value), {.beep = true, .clear = true});
        return false;
    }
    return false;
}

bool CourtHistoryForm::searchEmptyField()
{
    for (int number : emptySearchOrder) {
        if (field(number)->text().isEmpty()) {
            m_entry->runCheck(number - 1);
            field(number)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    for (int number = 1; number <= CourtFieldCount; ++number) {
        if (!m_entry->checkStorable(number - 1))
            return false;
    }
    return true;
}

void CourtHistoryForm::informationOk()
{
    if (!searchEmptyField())
        return;
    ClientStore& store = session().store;
    const ClientRecord before = store.current();
    RecordToDB();
    if (m_editMode) {
        const StorageError error = store.SaveCurrentClient();
        if (!error.ok()) {
            store.current() = before;
            reportSaveFailure(this, error,
                              QStringLiteral("Check the data disk, then choose \"Information OK\" again, or "
                                             "\"Cancel Input\" to leave the court history as it was."));
            return;
        }
    }
    session().flags.StepCompleted = true;
    done(Accepted);
}

void CourtHistoryForm::cancelInput()
{
    ClientStore& store = session().store;
    if (!m_editMode || m_scanMode) {
        // The client begun in the client information is dropped with its court history.
        store.ClearCurrentClient();
        store.CurrentRecord = 1;
    } else {
        const StorageError error = store.SaveCurrentClient();
        if (!error.ok())
            reportSaveFailure(this, error,
                              QStringLiteral("The court history on the data disk has not been changed."));
    }
    session().flags.StepCompleted = false;
    done(Rejected);
}

} // namespace kvd
