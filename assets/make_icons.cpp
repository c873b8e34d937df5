// Writes the program's icons from the full braille cell: small.ico (32 x 32)
// and large.ico (64 x 64) as single 24-bit images with an all-clear AND mask,
// and ruvola.png for the desktop's icon theme.

#include "braille.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstdio>

namespace {

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QByteArray icoFile(const QImage &image)
{
    const int side = image.width();
    const int colourRow = side * 3;                // no padding at 32 or 64 pixels
    const int maskRow = ((side + 31) / 32) * 4;   // 1 bit a pixel, 32-bit rows
    const quint32 pixelBytes = quint32((colourRow + maskRow) * side);
    const quint32 imageBytes = 40 + pixelBytes;

    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 1); // type: icon
    put16(out, 1); // one image

    out.append(char(side));
    out.append(char(side));
    out.append(char(0)); // colour count
    out.append(char(0)); // reserved
    put16(out, 1);       // planes
    put16(out, 24);      // bits a pixel
    put32(out, imageBytes);
    put32(out, 22);      // the image follows the header and this one entry

    put32(out, 40);
    put32(out, quint32(side));
    put32(out, quint32(2 * side)); // colour rows and mask rows together
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // no compression
    put32(out, pixelBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);

    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out.append(char(qBlue(pixel)));
            out.append(char(qGreen(pixel)));
            out.append(char(qRed(pixel)));
        }
    }
    out.append(QByteArray(maskRow * side, '\0')); // every pixel opaque
    return out;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QFile::decodeName(argv[1]);

    const QImage small = Braille::iconPicture(32);
    const bool written = writeFile(folder + "/small.ico", icoFile(small))
        && writeFile(folder + "/large.ico", icoFile(Braille::iconPicture(64)))
        && small.save(folder + "/ruvola.png", "PNG");
    if (!written) {
        std::fprintf(stderr, "could not write the icons to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
