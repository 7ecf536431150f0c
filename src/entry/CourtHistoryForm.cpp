/*
 * Builds and runs the court history window: thirteen short number fields laid out from one table,
 * each with a dotted caption, a check and a storable test registered with the window's field
 * entry. Fields are numbered 1 to 13, while the entry, the captions and the search order count
 * from 0. In edit mode the stored values are shown and "Information OK" writes the client through
 * storeAndSave. In add and scan-review mode it copies the values into the caller's draft. Values
 * pass through StoredToText on the way in and courtValueToStored on the way out.
 */
#include "entry/CourtHistoryForm.h"

#include "core/EntryRules.h"
#include "records/ClientRecord.h"
#include "records/ClientStore.h"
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

// Maps a field to its widget name, numbered caption and record field; the array index is the field
// number minus 1.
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

// The order in which "Information OK" looks for a field left empty (entry indexes: field number - 1).
const QList<int> emptySearchOrder = {0, 12, 6, 1, 2, 3, 4, 5, 8, 9, 10, 7, 11};

QString helpText(int number)
{
    // Only field 1, the age at first arrest, is an age; the other twelve are counts.
    if (number == 1)
        return QStringLiteral("Enter age in number of years or N for Not Available, then press Enter.");
    return QStringLiteral("Type a value 0 to 99 or N for Not Available, then press Enter.");
}

// A caption followed by a leader of spaced dots that runs up to the input box beside it.
class DotLeaderLabel : public QLabel
{
public:
    DotLeaderLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        // Expanding, so the label takes the spare width and its dots reach the box.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        const QSize hint = QLabel::sizeHint();
        // Adds room for a few dots after the caption, so even the narrowest layout shows a leader.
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
        // The baseline centres the text in the label: top + (height + ascent - descent) / 2.
        const int baseline = area.top() + (area.height() + metrics.ascent() - metrics.descent()) / 2;
        // Dots start where the caption's text ends and stop before one would cross the right edge.
        // With text 100 wide, a step of 6 and a right edge at 130, dots are drawn at 100, 106,
        // 112, 118 and 124.
        for (int x = area.left() + metrics.horizontalAdvance(text()); x + step <= area.right(); x += step)
            painter.drawText(x, baseline, dot);
    }
};

} // namespace

CourtHistoryForm::CourtHistoryForm(ClientStore& store, EnteredClient& client, EntryMode mode, QWidget* parent)
    : EntryWindow(parent, QStringLiteral("frmCourtHistory"), QStringLiteral("Court History"),
                  QStringLiteral("frCourt"), QStringLiteral("Data Entry Error")),
      m_store(store), m_client(client), m_mode(mode)
{
    buildFields();
    finishLayout([] {
        return QStringLiteral("If information is correct press Enter or press Tab to change an entry.");
    });
    if (m_mode == EntryMode::Edit)
        GetCourtData();
}

void CourtHistoryForm::buildFields()
{
    QFrame* frame = this->frame();
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(16, 12, 16, 16);
    grid->setVerticalSpacing(4);

    // The client's name heads the window above the fields and stays hidden until activate fills it
    // in.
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
        // The months left to serve take three characters; every other field takes two.
        edit->setMaxLength(number == MonthsLeftToServeField ? 3 : 2);
        // A fixed width of four digits plus padding keeps all thirteen boxes lined up.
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
        // check validates the typed text as it stands.
        rules.check = [this, number] {
            return entry()->apply(number - 1, checkCourtField(number, field(number)->text()));
        };
        // storable asks courtValueFits whether the value can be held in its record field.
        rules.storable = [this, number] { return courtValueFits(number, field(number)->text()); };
        entry()->addField(rules);
    }
}

QLineEdit* CourtHistoryForm::field(int number) const
{
    // Field numbers count from 1 and entry indexes from 0.
    return qobject_cast<QLineEdit*>(entry()->widget(number - 1));
}

void CourtHistoryForm::fillFields(const ClientRecord& values)
{
    // Stored values are turned into the text the window shows by StoredToText.
    for (int number = 1; number <= CourtFieldCount; ++number)
        entry()->setText(number - 1, StoredToText(values.get(courtFields[number - 1].recordField).trimmed()));
}

void CourtHistoryForm::GetCourtData()
{
    fillFields(m_client.record);
}

void CourtHistoryForm::RecordToDB(ClientRecord& record) const
{
    // Each value is put in its stored form by courtValueToStored for its field number.
    for (int number = 1; number <= CourtFieldCount; ++number)
        record.set(courtFields[number - 1].recordField, courtValueToStored(number, field(number)->text()));
}

void CourtHistoryForm::activate()
{
    // The name is read at each activation, so in add mode it shows the name the client information
    // just copied into the draft.
    m_clientName->setText(m_client.record.get(Field::Name).trimmed());
    m_clientName->setVisible(true);
    // Add mode starts at field 1; edit and scan-review mode start on "Information OK".
    QWidget* first = m_mode == EntryMode::Add ? static_cast<QWidget*>(field(1)) : button(InformationOk);
    first->setFocus(Qt::OtherFocusReason);
}

void CourtHistoryForm::informationOk()
{
    // The fields are searched for an empty one in emptySearchOrder, that is field 1, then 13, then
    // 7 and so on; an empty field keeps the window open.
    if (!checkBeforeStoring(emptySearchOrder, [this](int index) { return entry()->text(index).isEmpty(); }))
        return;
    if (m_mode == EntryMode::Edit) {
        // A failed write keeps the window open with its values.
        if (!storeAndSave(
                m_store, m_client, [this](ClientRecord& record) { RecordToDB(record); },
                QStringLiteral("Check the data disk, then choose \"Information OK\" again, or \"Cancel "
                               "Input\" to leave the court history as it was.")))
            return;
    } else {
        // Values entered in add and scan-review mode go only into the draft.
        RecordToDB(m_client.record);
    }
    done(Accepted);
}

void CourtHistoryForm::cancelInput()
{
    // A new client begun in the client information is dropped with its court history by the caller.
    if (m_mode == EntryMode::Edit) {
        // In edit mode the client is written back from its record as it stands, not from the
        // fields, so values typed here are not kept. A failed write is reported, and the window
        // still closes.
        const StorageError error = m_store.saveClient(m_client, m_client.record);
        if (!error.ok())
            reportSaveFailure(this, error,
                              QStringLiteral("The court history on the data disk has not been changed."));
    }
    done(Rejected);
}

} // namespace kvd
