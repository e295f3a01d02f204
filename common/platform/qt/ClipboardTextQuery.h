#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

// Whether the clipboard holds text, as QMimeData::hasText() tells it: text, or a list of
// links. Under X the clipboard's owner is asked for its targets directly, and answers later;
// Qt's own answer would load every image format plugin first (it lists the image formats
// among the targets), a few megabytes and milliseconds that a diary never needs. Off X, and
// while this program owns the clipboard, Qt's answer is taken at once. Needs a
// QGuiApplication for as long as it lives.
class ClipboardTextQuery : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit ClipboardTextQuery(QObject* parent = nullptr);
    ~ClipboardTextQuery() override;

    // Asks again; answered() follows, at once or when the owner has answered.
    void Ask();

signals:
    void answered(bool hasText);

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    enum Atom { Clipboard, Targets, Property, Utf8String, Text, TextPlain, UriList, MozUrl, kAtomCount };

    bool HasTextTarget(const std::uint32_t* targets, int count) const;

    void* m_connection = nullptr;  // the application's xcb connection, on X only
    std::uint32_t m_window = 0;    // an input-only window of its own that receives the targets
    std::uint32_t m_atoms[kAtomCount] = {};
};
