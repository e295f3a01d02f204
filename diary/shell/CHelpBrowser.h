#pragma once

#include <QTextBrowser>

class HelpFile;

// The page view of the help window: shows the topics of a help file, follows the links between
// them with its own history, and loads nothing else (no file, no network, no image).
class CHelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit CHelpBrowser(QWidget* parent = nullptr);

    // The help shown from now on (not owned; it must outlive the browser's use of it).
    void SetHelp(const HelpFile* help);
    // The id of the topic shown, or empty.
    QString CurrentTopic() const;
    void ShowTopic(const QString& id);

    QVariant loadResource(int type, const QUrl& name) override;

    static QString TopicOf(const QUrl& url);

protected:
    // Links, history steps and ShowTopic come here: only a topic of the help is shown.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    const HelpFile* m_pHelp = nullptr;
};
