#include "diary/pages/CPageLayout.h"

#include "diary/pages/LongRun.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

// The document's wrap mode set to the one for a paragraph while Qt lays it out, then set back.
// Qt lays other paragraphs out from inside (the edit's scroll bar asks for them as the first
// one's height becomes known), each in a scope of its own.
class CPageLayout::WrapScope {
public:
    WrapScope(const CPageLayout* layout, const QTextBlock& block) : m_layout(const_cast<CPageLayout*>(layout)) {
        QTextDocument* doc = m_layout->document();
        if (m_layout->m_nScopes++ == 0) {
            m_layout->m_editOption = doc->defaultTextOption();
        }
        m_previous = doc->defaultTextOption().wrapMode();
        QTextOption::WrapMode wanted = m_layout->m_editOption.wrapMode();
        if (m_layout->WrapsAnywhere(block)) {
            wanted = QTextOption::WrapAnywhere;
        }
        Set(wanted);
    }
    ~WrapScope() {
        Set(m_previous);
        --m_layout->m_nScopes;
    }
    WrapScope(const WrapScope&) = delete;
    WrapScope& operator=(const WrapScope&) = delete;

private:
    void Set(QTextOption::WrapMode mode) {
        QTextDocument* doc = m_layout->document();
        QTextOption option = doc->defaultTextOption();
        if (option.wrapMode() == mode) {
            return;
        }
        option.setWrapMode(mode);
        // The document tells its layout that everything changed; that is this switch only.
        m_layout->m_bSettingOption = true;
        doc->setDefaultTextOption(option);
        m_layout->m_bSettingOption = false;
    }

    CPageLayout* m_layout;
    QTextOption::WrapMode m_previous;
};

CPageLayout::CPageLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {
    setObjectName(QStringLiteral("pageLayout"));
}

bool CPageLayout::WrapsAnywhere(const QTextBlock& block) const {
    const QTextOption::WrapMode mode =
        m_nScopes > 0 ? m_editOption.wrapMode() : document()->defaultTextOption().wrapMode();
    if (mode != QTextOption::WordWrap && mode != QTextOption::WrapAtWordBoundaryOrAnywhere) {
        return false;
    }
    if (!block.isValid() || block.length() <= kLongRun) {
        return false;
    }
    const QString text = block.text();
    // Typing in a long paragraph asks again at every key; the text's own patterns mostly
    // answer in a fraction of what finding every opportunity costs.
    switch (FindLongRun({reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())},
                        kLongRun)) {
    case LongRun::No:
        return false;
    case LongRun::Yes:
        return true;
    case LongRun::Unknown:
        break;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        if (at - last > kLongRun) {
            return true;
        }
        last = at;
    }
    return false;
}

QRectF CPageLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid() || block.layout()->lineCount() > 0) {
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }
    const WrapScope scope(this, block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void CPageLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    if (m_bSettingOption) {
        return;
    }
    // A change inside one paragraph has it laid out again at once.
    const QTextBlock block = document()->findBlock(from);
    if (block.isValid() && block == document()->findBlock(std::max(0, from + charsRemoved + charsAdded - 1))) {
        const WrapScope scope(this, block);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        return;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}
