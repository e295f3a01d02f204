/*
 * Collects what to print, or what to write to a PDF, and lets the dialog close with OK only when
 * that makes sense. The constructor builds the controls, connects them and only then checks the
 * week button, so that the first choice runs through the same slots as later ones. RangeDays turns
 * the checked button into two dates, and the file name, the final check and the request all rely
 * on it. The file field exists only for a PDF, and a null m_file stands for printing in the other
 * methods. A caller runs the dialog first and then reads the request, the file path and whether a
 * preview was asked for.
 */
#include "diary/shell/CPrintDlg.h"

#include "common/platform/qt/DiaryMessageBox.h"
#include "diary/shell/CDateEdit.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString Utf8(const std::string& s) {
    return QString::fromStdString(s);
}

// Zero-padded, so that names sort by date: year 2001, month 3, day 5 gives 2001-03-05.
QString IsoDay(const CalDate& d) {
    return QString::asprintf("%04d-%02d-%02d", d.year, d.month, d.DayNumber());
}

// The toolbar's date field does without Tab, Enter and Escape (the frame takes Enter); in a
// dialog they move the focus, accept and cancel as everywhere else, and a field that gets the
// focus highlights its first digit.
class DateFieldKeys : public QObject {
public:
    // The field is the parent and deletes this object with itself, so the caller keeps no pointer.
    // StrongFocus lets both Tab and a click reach the field.
    DateFieldKeys(QDialog* dialog, CDateEdit* field) : QObject(field), m_dialog(dialog), m_field(field) {
        field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(this);
    }

protected:
    // Runs before the field sees the event: true swallows it, false lets the field handle it as
    // usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            // Put off to the next turn of the event loop, so that the field's own handling of the
            // focus, such as a click placing the cursor, is over and cannot undo the highlight. By
            // then the focus may have moved on, hence the check, and a highlight of exactly one
            // character is left where it is. With m_field as context the call is dropped if the
            // field is gone.
            QTimer::singleShot(0, m_field, [f = m_field] {
                if (f->hasFocus() && f->SelEnd() - f->SelStart() != 1) f->FocusAndSelect(0, 1);
            });
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        // A digit typed before that highlight came goes to the first digit all the same.
        if (const QString typed = static_cast<QKeyEvent*>(e)->text(); typed.size() == 1 && typed[0].isDigit() &&
                                                                      m_field->SelEnd() - m_field->SelStart() != 1)
            m_field->FocusAndSelect(0, 1);
        // The dialog moves the focus on Tab and takes Enter for its default button, Escape
        // for cancel, as for any other field.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Handed to the dialog directly; returning true keeps the field from handling the same key
        // a second time.
        case Qt::Key_Escape: QCoreApplication::sendEvent(m_dialog, e); return true;
        default: return false;
        }
    }

private:
    QDialog* m_dialog;
    CDateEdit* m_field;
};

}  // namespace

CPrintDlg::CPrintDlg(Purpose purpose, const CalDate& selected, QWidget* parent)
    : QDialog(parent), m_purpose(purpose), m_selected(selected) {
    setObjectName(purpose == Purpose::Print ? QStringLiteral("printDialog") : QStringLiteral("pdfDialog"));
    setWindowTitle(purpose == Purpose::Print ? QStringLiteral("印刷") : QStringLiteral("PDF に書き出す"));

    auto* range = new QGroupBox(QStringLiteral("範囲"), this);
    auto* rangeGrid = new QGridLayout(range);
    m_range = new QButtonGroup(this);
    CalDate weekFrom, weekTo, monthFrom, monthTo;
    // The week's two days serve twice: as the text beside the week button and as the first
    // contents of the date fields.
    WeekOf(selected, &weekFrom, &weekTo);
    MonthOf(selected, &monthFrom, &monthTo);
    const struct {
        const char* label;
        QString days;
    } choices[] = {
        {"選択した日(&S)", Utf8(SheetDayText(selected))},
        {"その週(&W)", Utf8(RangeText(weekFrom, weekTo))},
        {"その月(&M)", QString::asprintf("%d年%d月", selected.year, selected.month)},
    };
    // The index is at once the button's id (RangeDay, RangeWeek, RangeMonth), its grid row and, in
    // OnRangeChosen, the entry of the layout box, so the order of the choices must stay that of
    // the enum. The text spans columns 1 to 3, which the row of date fields fills with field, 〜
    // and field.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(choices[i].label), range);
        m_range->addButton(button, i);
        rangeGrid->addWidget(button, i, 0);
        rangeGrid->addWidget(new QLabel(choices[i].days, range), i, 1, 1, 3);
    }
    auto* dates = new QRadioButton(QStringLiteral("期間(&R):"), range);
    m_range->addButton(dates, RangeDates);
    m_from = new CDateEdit(range);
    m_from->setObjectName(QStringLiteral("printFrom"));
    m_to = new CDateEdit(range);
    m_to->setObjectName(QStringLiteral("printTo"));
    // Set before textChanged is connected, so no file name is worked out while the controls are
    // half built.
    m_from->SetDate(weekFrom.year, weekFrom.month, weekFrom.DayNumber());
    m_to->SetDate(weekTo.year, weekTo.month, weekTo.DayNumber());
    m_from->setAccessibleName(QStringLiteral("期間の始め"));
    m_to->setAccessibleName(QStringLiteral("期間の終わり"));
    new DateFieldKeys(this, m_from);
    new DateFieldKeys(this, m_to);
    rangeGrid->addWidget(dates, 3, 0);
    rangeGrid->addWidget(m_from, 3, 1);
    rangeGrid->addWidget(new QLabel(QStringLiteral("〜"), range), 3, 2);
    rangeGrid->addWidget(m_to, 3, 3);
    // The empty column 4 takes the spare width and keeps the date fields together.
    rangeGrid->setColumnStretch(4, 1);

    auto* form = new QFormLayout;
    m_layout = new QComboBox(this);
    m_layout->setObjectName(QStringLiteral("printLayout"));
    // Request casts the index to SheetLayout and OnRangeChosen sets it from a range id, so the
    // order day, week, month matters to both.
    m_layout->addItems({QStringLiteral("1日"), QStringLiteral("1週間"), QStringLiteral("1か月")});
    form->addRow(QStringLiteral("用紙1枚に(&L):"), m_layout);
    m_content = new QComboBox(this);
    m_content->setObjectName(QStringLiteral("printContent"));
    // In the order of PrintContent: Plans, Diary, Both.
    m_content->addItems({QStringLiteral("予定"), QStringLiteral("日記"), QStringLiteral("予定と日記")});
    m_content->setCurrentIndex(int(PrintContent::Both));
    form->addRow(QStringLiteral("内容(&C):"), m_content);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("printPaper"));
    // Request casts this index to PaperSize, so the order must stay that of the enum.
    m_paper->addItems({QStringLiteral("A4"), QStringLiteral("B5"), QStringLiteral("A5")});
    auto* orientation = new QHBoxLayout;
    // The two exclude each other because they share a parent and are in no button group; the range
    // buttons have a group of their own and are not affected. Reading m_landscape alone is
    // therefore enough.
    auto* portrait = new QRadioButton(QStringLiteral("縦(&T)"), this);
    m_landscape = new QRadioButton(QStringLiteral("横(&Y)"), this);
    m_landscape->setObjectName(QStringLiteral("printLandscape"));
    portrait->setChecked(true);
    orientation->addWidget(m_paper);
    orientation->addWidget(portrait);
    orientation->addWidget(m_landscape);
    orientation->addStretch(1);
    auto* paperLabel = new QLabel(QStringLiteral("用紙(&A):"), this);
    // The row's field is a layout, for which the form sets no buddy; without this line the label's
    // shortcut would lead nowhere.
    paperLabel->setBuddy(m_paper);
    form->addRow(paperLabel, orientation);

    if (purpose == Purpose::Pdf) {
        auto* file = new QHBoxLayout;
        m_file = new QLineEdit(this);
        m_file->setObjectName(QStringLiteral("pdfFile"));
        m_file->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
        auto* browse = new QPushButton(QStringLiteral("参照(&B)..."), this);
        // Otherwise Enter with the focus on this button would press it instead of the dialog's
        // default button.
        browse->setAutoDefault(false);
        file->addWidget(m_file, 1);
        file->addWidget(browse);
        auto* fileLabel = new QLabel(QStringLiteral("ファイル(&F):"), this);
        fileLabel->setBuddy(m_file);
        form->addRow(fileLabel, file);
        connect(browse, &QPushButton::clicked, this, &CPrintDlg::Browse);
        // textEdited comes only from the user's typing, not from setText, so the name that
        // UpdateFileName puts in does not count as chosen.
        connect(m_file, &QLineEdit::textEdited, this, [this] { m_bFileChosen = true; });
    }

    auto* buttons = new QDialogButtonBox(this);
    if (purpose == Purpose::Print) {
        auto* preview = buttons->addButton(QStringLiteral("プレビュー(&V)..."), QDialogButtonBox::ActionRole);
        preview->setObjectName(QStringLiteral("printPreview"));
        preview->setAutoDefault(false);
        // A button with ActionRole does not make the button box emit accepted, so the dialog is
        // accepted by hand. The flag comes first, and accept takes it back if it finds a problem.
        connect(preview, &QPushButton::clicked, this, [this] {
            m_bPreview = true;
            accept();
        });
        buttons->addButton(QStringLiteral("印刷(&P)..."), QDialogButtonBox::AcceptRole)->setDefault(true);
    } else {
        buttons->addButton(QStringLiteral("書き出す(&E)"), QDialogButtonBox::AcceptRole)->setDefault(true);
    }
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintDlg::reject);

    auto* top = new QVBoxLayout(this);
    top->addWidget(range);
    top->addLayout(form);
    top->addWidget(buttons);

    // A change of choice signals twice, once for the button going off and once for the one going
    // on; only the second counts.
    connect(m_range, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) OnRangeChosen(id);
    });
    for (CDateEdit* field : {m_from, m_to})
        connect(field, &QLineEdit::textChanged, this, &CPrintDlg::UpdateFileName);
    // Has to follow the connections: the signal disables the date fields, sets one week per sheet
    // and fills in the file name.
    m_range->button(RangeWeek)->setChecked(true);
    m_range->button(RangeWeek)->setFocus();
}

// The date fields are open only for a free period. For the other choices the id is also the
// layout's index, so RangeMonth (2) picks the third entry; a free period leaves the layout as it
// was.
void CPrintDlg::OnRangeChosen(int range) {
    m_from->setEnabled(range == RangeDates);
    m_to->setEnabled(range == RangeDates);
    // A day, a week, a month: a sheet of the same size, unless the user chooses otherwise.
    if (range != RangeDates) m_layout->setCurrentIndex(range);
    UpdateFileName();
}

// Does nothing when printing, or once the user has typed or picked a file.
void CPrintDlg::UpdateFileName() {
    if (m_file && !m_bFileChosen) m_file->setText(QDir(DocumentsFolder()).filePath(DefaultFileName()));
}

// Worked out afresh on each call. The parsed dates are not checked here: a caller must look at
// `invalid` or pass them to CheckPrintRange.
void CPrintDlg::RangeDays(CalDate* from, CalDate* to) const {
    switch (m_range->checkedId()) {
    case RangeDay: *from = *to = m_selected; break;
    case RangeWeek: WeekOf(m_selected, from, to); break;
    case RangeMonth: MonthOf(m_selected, from, to); break;
    default:
        from->Parse(m_from->TextBytes().c_str(), kDateFieldFormat);
        to->Parse(m_to->TextBytes().c_str(), kDateFieldFormat);
        break;
    }
}

// A range from 14 to 16 March 2001 gives Videvuva-2001-03-14_2001-03-16.pdf, a single day only one
// date. While a date field is half typed, the selected day stands in.
QString CPrintDlg::DefaultFileName() const {
    CalDate from, to;
    RangeDays(&from, &to);
    if (from.invalid || to.invalid) from = to = m_selected;
    return QStringLiteral("Videvuva-") + IsoDay(from) + (DayKey(from) == DayKey(to) ? QString() : QLatin1Char('_') + IsoDay(to)) +
           QStringLiteral(".pdf");
}

QString CPrintDlg::DocumentsFolder() {
    // Qt may name a folder that does not exist, so existence is tested as well.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() || !QDir(documents).exists() ? QDir::homePath() : documents;
}

void CPrintDlg::Browse() {
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("PDF に書き出す"), m_file->text(),
                                                        QStringLiteral("PDF (*.pdf)"));
    // An empty name means the file dialog was cancelled, and everything stays as it was.
    if (chosen.isEmpty()) return;
    m_file->setText(chosen);
    // setText does not emit textEdited, so the choice is marked here; otherwise the next change of
    // range would overwrite it.
    m_bFileChosen = true;
}

// The dates are sure to be valid only after the dialog was accepted. The casts rely on the combo
// boxes listing their entries in enum order.
PrintRequest CPrintDlg::Request() const {
    PrintRequest request;
    RangeDays(&request.from, &request.to);
    request.layout = SheetLayout(m_layout->currentIndex());
    request.content = PrintContent(m_content->currentIndex());
    request.paper = PaperSize(m_paper->currentIndex());
    request.landscape = m_landscape->isChecked();
    return request;
}

QString CPrintDlg::FilePath() const {
    return m_file ? m_file->text() : QString();
}

// Both the OK button and the preview come through here. The base class is called, and the dialog
// closed, only when no problem was found.
void CPrintDlg::accept() {
    CalDate from, to;
    RangeDays(&from, &to);
    QString problem;
    switch (CheckPrintRange(from, to)) {
    case RangeProblem::InvalidFrom:
    case RangeProblem::InvalidTo: problem = QStringLiteral("日付が不正です。"); break;
    case RangeProblem::Backwards:
        problem = QStringLiteral("範囲が空です。期間の始めの日が終わりの日より後です。");
        break;
    case RangeProblem::None:
        // A name of blanks alone counts as no name.
        if (m_file && m_file->text().trimmed().isEmpty())
            problem = QStringLiteral("書き出す PDF のファイルを指定してください。");
        break;
    }
    if (!problem.isEmpty()) {
        // A refused preview must not linger, or a later press of the print button would still
        // report one.
        m_bPreview = false;
        MakeDiaryBox(QMessageBox::Warning, QStringLiteral("printRangeBox"), problem, {QMessageBox::Ok}, this)->exec();
        return;
    }
    QDialog::accept();
}
