#pragma once

#include <QComboBox>
#include <QString>

#include <string>

// The search-string box of the toolbar: an editable drop-down whose text is at most 40 bytes
// of code page 932. Characters that code page 932 cannot hold are refused as they are typed
// or pasted, with a note for the status bar. The search itself and the history come later.
class CSearchCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kMaxTextBytes = 40;

    explicit CSearchCombo(QWidget* parent = nullptr);

    // The current search text as code page 932 bytes.
    std::string TextBytes() const;

    // Whether `text` may stand in the box; when not, *note (if given) says why, or stays empty
    // when the text is merely too long.
    static bool IsAcceptableText(const QString& text, QString* note = nullptr);

signals:
    void statusMessage(const QString& text);
};
