/*
 * Turns the plain resource tables into Qt objects. Texts are looked up by id and converted from
 * UTF-8, accelerators become key sequences, and image paths become images and icons. An image is
 * sought first among the pixels compiled into the program and only then in Qt's resource system,
 * which is registered at that point if it was not before.
 */
#include "res/diary/CDiaryResources.h"

#include "res/diary/EmbeddedImage.h"

#include <QImageReader>
#include <QPixmap>
#include <QtGlobal>

#include <cstring>
#include <initializer_list>

// Q_INIT_RESOURCE declares a function where it is expanded, so it has to stand outside any
// namespace.
static void InitDiaryQrc() {
    Q_INIT_RESOURCE(diary);
}

void CDiaryResources::Init() {
    // A local static is initialised once, so further calls to Init cost nothing.
    static const bool done = (InitDiaryQrc(), true);
    (void)done;
}

QString CDiaryResources::Text(const char* utf8) {
    return utf8 == nullptr ? QString() : QString::fromUtf8(utf8);
}

QString CDiaryResources::String(int id) {
    return Text(LoadResString(id));
}

QString CDiaryResources::Prompt(int id) {
    // The view may end at a newline inside the table's text, with no terminating zero there, so
    // the length must be passed along.
    std::string_view s = CommandPrompt(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString CDiaryResources::Tooltip(int id) {
    std::string_view s = CommandTooltip(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Returns 0 for a key it does not know, which KeySequence turns into an empty sequence.
static int QtKeyOf(int vk) {
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: break;
    }
    // Both sets number the function keys in a row, so VK_F4 becomes Qt::Key_F1 + 3.
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;  // Qt uses ASCII here
    return 0;
}

QKeySequence CDiaryResources::KeySequence(const Accelerator& a) {
    int key = QtKeyOf(a.key);
    if (key == 0) return {};
    Qt::KeyboardModifiers mods;
    if (a.flags & FSHIFT) mods |= Qt::ShiftModifier;
    if (a.flags & FCONTROL) mods |= Qt::ControlModifier;
    if (a.flags & FALT) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

QImage CDiaryResources::Image(const char* path) {
    // The QImage borrows the table's pixels without copying them, so they must stay in place as
    // long as any image uses them. A row takes width * 4 bytes, 64 for a 16 pixel image.
    for (std::size_t i = 0; i < kEmbeddedImageCount; ++i) {
        const EmbeddedImage& e = kEmbeddedImages[i];
        if (std::strcmp(e.path, path) == 0)
            return QImage(reinterpret_cast<const uchar*>(e.pixels), e.width, e.height, e.width * 4,
                          QImage::Format_ARGB32_Premultiplied);
    }
    Init();
    // Read in the format its name gives, by Qt's own reader: a reader that may guess asks every
    // image plugin first, and so loads each of them with the libraries it needs.
    const QString name = QString::fromUtf8(path);
    // ":/diary/toolbar/today.xpm" gives the format "xpm".
    QImageReader reader(name, name.mid(name.lastIndexOf(u'.') + 1).toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The program's own 32 x 32 image, and the icon theme entry's images of the other sizes.
static QIcon ProgramIconOfSizes(std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes) {
        // Both %1 take the one argument: 48 gives ":/diary/icons/hicolor/48x48/apps/videvuva.png".
        const QByteArray path = size == 32 ? QByteArray(kProgramIcon)
                                           : QStringLiteral(":/diary/icons/hicolor/%1x%1/apps/videvuva.png").arg(size).toUtf8();
        icon.addPixmap(QPixmap::fromImage(CDiaryResources::Image(path.constData())));
    }
    return icon;
}

QIcon CDiaryResources::ProgramIcon() {
    return ProgramIconOfSizes({16, 24, 32, 48, 64, 128, 256});
}

QIcon CDiaryResources::WindowIcon() {
    return ProgramIconOfSizes({16, 24, 32, 48});
}
