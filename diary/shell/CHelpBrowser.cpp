#include "diary/shell/CHelpBrowser.h"

#include "diary/shell/HelpFile.h"

namespace {

// The pages' document. The help has no images, style sheets or other files of its own, so it
// loads none: the document's own loader would read any file an <img> or <link> named (and take
// a web address for a file name, or decode a data: address).
class HelpDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

}  // namespace

CHelpBrowser::CHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("helpBrowser"));
    setDocument(new HelpDocument(this));
    // Taking the document gave it the width of a browser not yet laid out; a document with a
    // width lays out every page it is given at once. Without one, the first page is laid out
    // when the browser gets its size, at the width it is shown at.
    document()->setPageSize(QSizeF(0, 0));
    setOpenExternalLinks(false);
    setOpenLinks(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CHelpBrowser::SetHelp(const HelpFile* help) {
    m_pHelp = help;
    clearHistory();
}

QString CHelpBrowser::TopicOf(const QUrl& url) {
    // A topic's link is its bare id; a link resolved against the page shown keeps it as path.
    if (!url.scheme().isEmpty() || !url.host().isEmpty()) return QString();
    QString path = url.path();
    if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    return HelpFile::IsTopicId(path.toStdString()) ? path : QString();
}

QString CHelpBrowser::CurrentTopic() const {
    return TopicOf(source());
}

void CHelpBrowser::ShowTopic(const QString& id) {
    setSource(QUrl(id), QTextDocument::HtmlResource);
}

void CHelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    const QString topic = TopicOf(name);
    if (m_pHelp == nullptr || topic.isEmpty() || m_pHelp->Find(topic.toStdString()) == nullptr) return;
    // The first page of a browser already shown comes with the scroll bar in place: a page taller
    // than the view, as the contents are, is then laid out once, at the width it is shown at, not
    // at the whole width, again when the scroll bar shows, and a third time as that settles. A
    // page that fits is laid out again without the scroll bar, as it would be anyway.
    const bool first = isVisible() && source().isEmpty() && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    if (first) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QTextBrowser::doSetSource(QUrl(topic), type);
    if (first) setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::HtmlResource || m_pHelp == nullptr) return QVariant();
    const QString topic = TopicOf(name);
    if (topic.isEmpty()) return QVariant();
    const std::string html = m_pHelp->PageHtml(topic.toStdString());
    if (html.empty()) return QVariant();
    return QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
}
