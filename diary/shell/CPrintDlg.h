#pragma once

#include "diary/print/PrintRequest.h"

#include <QDialog>

class CDateEdit;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The dialog of 印刷 and PDF に書き出す: the range (the selected day, its week, its month, or
// from a date to a date in two date fields), what goes on one sheet, which pages, the paper
// and its orientation, and for a PDF the file. Closed with OK only for a valid range (and a
// file named); the request is read afterwards.
class CPrintDlg : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Print, Pdf };
    enum Range { RangeDay = 0, RangeWeek = 1, RangeMonth = 2, RangeDates = 3 };

    CPrintDlg(Purpose purpose, const CalDate& selected, QWidget* parent);

    PrintRequest Request() const;
    // The PDF's file (a local path), for Purpose::Pdf.
    QString FilePath() const;
    // For printing: the preview was asked for instead of the printer.
    bool PreviewAsked() const { return m_bPreview; }

    // The default folder of the PDF's file: the user's documents folder, or the home folder
    // when there is none.
    static QString DocumentsFolder();

    void accept() override;

private:
    void OnRangeChosen(int range);
    void Browse();
    // Until the user names the file, its name follows the range.
    void UpdateFileName();
    // The first and last day of the chosen range; a date field that holds no day gives an
    // invalid day.
    void RangeDays(CalDate* from, CalDate* to) const;
    QString DefaultFileName() const;

    Purpose m_purpose;
    CalDate m_selected;
    QButtonGroup* m_range = nullptr;
    CDateEdit* m_from = nullptr;
    CDateEdit* m_to = nullptr;
    QComboBox* m_layout = nullptr;
    QComboBox* m_content = nullptr;
    QComboBox* m_paper = nullptr;
    QRadioButton* m_landscape = nullptr;
    QLineEdit* m_file = nullptr;
    bool m_bFileChosen = false;  // the user named the file: it no longer follows the range
    bool m_bPreview = false;
};
