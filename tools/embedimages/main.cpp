// vv_embedimages OUTPUT.cpp PREFIX FOLDER FILE...: writes a C++ file that defines
// kEmbeddedImages (res/diary/EmbeddedImage.h), one entry per FILE (a path below FOLDER, read in
// the format its suffix names), named PREFIX + FILE, with its pixels as Qt's premultiplied ARGB32
// words: the format a pixmap keeps, which takes them then as they are, without a copy.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp PREFIX FOLDER FILE...\n", argv[0]);
        return 2;
    }
    QByteArray out;
    out += "// Made by vv_embedimages from the image files named below; not to be edited.\n"
           "#include \"res/diary/EmbeddedImage.h\"\n\nnamespace {\n\n";
    QByteArray table;
    const QString folder = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        QImageReader reader(folder + u'/' + name, name.mid(name.lastIndexOf(u'.') + 1).toLatin1());
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[i], qPrintable(reader.errorString()));
            return 1;
        }
        out += "const unsigned int kPixels" + QByteArray::number(i) + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const unsigned int*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                out += (x + y * image.width()) % 8 == 0 ? "\n    " : " ";
                out += "0x" + QByteArray::number(line[x], 16).rightJustified(8, '0') + "u,";
            }
        }
        out += "\n};\n\n";
        table += "    {\"" + QByteArray(argv[2]) + QByteArray(argv[i]) + "\", " + QByteArray::number(image.width()) + ", " +
                 QByteArray::number(image.height()) + ", kPixels" + QByteArray::number(i) + "},\n";
    }
    out += "}  // namespace\n\nextern const EmbeddedImage kEmbeddedImages[] = {\n" + table +
           "};\nextern const std::size_t kEmbeddedImageCount = " + QByteArray::number(argc - 4) + ";\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
