#include "diary/search/CSearchCombo.h"

#include "common/platform/Cp932.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// Refuses any change of the line edit that would leave a text the box cannot keep.
class SearchTextValidator : public QValidator {
public:
    explicit SearchTextValidator(CSearchCombo* combo) : QValidator(combo), m_combo(combo) {}

    State validate(QString& input, int&) const override {
        // What input methods type in another form than the code page holds (WAVE DASH for
        // FULLWIDTH TILDE, ...) is taken in the code page's form; the length stays the same.
        for (QChar& c : input) {
            c = QChar(Cp932InputForm(c.unicode()));
        }
        QString note;
        if (CSearchCombo::IsAcceptableText(input, &note)) return Acceptable;
        if (!note.isEmpty()) emit m_combo->statusMessage(note);
        return Invalid;
    }

private:
    CSearchCombo* m_combo;
};

}  // namespace

CSearchCombo::CSearchCombo(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("searchCombo"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setObjectName(QStringLiteral("searchEdit"));
    lineEdit()->setValidator(new SearchTextValidator(this));
}

std::string CSearchCombo::TextBytes() const {
    std::string bytes;
    const QString text = currentText();
    EncodeCp932(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
        &bytes);
    return bytes;
}

bool CSearchCombo::IsAcceptableText(const QString& text, QString* note) {
    std::string bytes;
    std::size_t bad = 0;
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    if (!EncodeCp932(units, &bytes, &bad)) {
        if (note) {
            // A surrogate pair is one character: show both halves.
            const bool pair =
                text.at(static_cast<qsizetype>(bad)).isHighSurrogate() && static_cast<qsizetype>(bad) + 1 < text.size();
            const QString ch = text.mid(static_cast<qsizetype>(bad), pair ? 2 : 1);
            *note = QStringLiteral("「%1」はコードページ 932 にない文字のため、検索文字列に使えません").arg(ch);
        }
        return false;
    }
    if (bytes.size() > static_cast<std::size_t>(kMaxTextBytes)) {
        if (note) note->clear();
        return false;
    }
    return true;
}
