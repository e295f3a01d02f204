#pragma once

#include <QPlainTextDocumentLayout>
#include <QTextOption>

// The layout of a page edit's text: Qt's plain text layout, except that a paragraph holding a
// long run without a line break opportunity (a pasted line of one character repeated, a long
// encoded blob) is wrapped anywhere. Word wrapping measures such a run again for every line it
// fills, which takes seconds on a line of a few hundred kilobytes; wrapping anywhere lays it
// out in one pass, and breaks that run where word wrapping would have broken it too. Every
// other paragraph keeps its words whole.
class CPageLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    // More characters than this from one break opportunity to the next (a run and the spaces
    // that end it) make a paragraph wrap anywhere; shorter runs cost word wrapping little.
    static constexpr int kLongRun = 1024;

    explicit CPageLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;
    // Whether `block` is wrapped anywhere under the edit's word wrapping.
    bool WrapsAnywhere(const QTextBlock& block) const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    class WrapScope;

    // Qt lays a paragraph out with the document's text option: while one is laid out here, the
    // option is the one for that paragraph, and set back after.
    int m_nScopes = 0;
    QTextOption m_editOption;  // the edit's own option, outside every scope
    bool m_bSettingOption = false;
};
