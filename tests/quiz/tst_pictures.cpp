// The braille cell pictures at both sizes, the cell bank of the main window
// and the two icons, checked pixel by pixel against the drawn-out discs.

#include "quizfixture.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

using Braille::CellSize;
using Braille::DotSet;
using Reference::cell;

namespace {

// Rows firstRow..lastRow are black in columns fromCol..toCol.
struct Span {
    // Both bounds of each range are inclusive, so {8, 16, 0, 24} covers nine rows of 25 pixels,
    // 225 in all.
    int firstRow;
    int lastRow;
    int fromCol;
    int toCol;
};

// The box and the pixel count are written out beside the spans, so the picture is checked by
// extent, by area and by exact shape. For the quiz disc the spans add up to the stated 517.
struct Disc {
    QRect box; // the columns and rows the disc spans
    int pixels;
    QList<Span> spans;
};

// Shifts a shape by dx columns and dy rows without changing the original, so that one table can
// serve several dots.
QList<Span> moved(const QList<Span> &spans, int dx, int dy)
{
    QList<Span> out;
    for (const Span &s : spans)
        out.append({s.firstRow + dy, s.lastRow + dy, s.fromCol + dx, s.toCol + dx});
    return out;
}

// The quiz disc, row by row from its own top-left corner.
const QList<Span> QuizDiscShape{
    {0, 0, 8, 16}, {1, 1, 6, 18}, {2, 2, 4, 20}, {3, 3, 3, 21}, {4, 5, 2, 22}, {6, 7, 1, 23},
    {8, 16, 0, 24},
    {17, 18, 1, 23}, {19, 20, 2, 22}, {21, 21, 3, 21}, {22, 22, 4, 20}, {23, 23, 6, 18},
    {24, 24, 8, 16},
};

// The dot must lie in 1 to 6, as it indexes both arrays unchecked. The places are listed rather
// than computed because the grid is uneven: the rows start at 4, 37 and 69, and dot 4 starts in
// column 35 while dots 5 and 6 start in column 36.
Disc quizDisc(int dot)
{
    static const std::array<QPoint, 6> corners{
        QPoint(4, 4), QPoint(4, 37), QPoint(4, 69), QPoint(35, 4), QPoint(36, 37), QPoint(36, 69)};
    static const std::array<QRect, 6> boxes{
        QRect(QPoint(4, 4), QPoint(28, 28)),   QRect(QPoint(4, 37), QPoint(28, 61)),
        QRect(QPoint(4, 69), QPoint(28, 93)),  QRect(QPoint(35, 4), QPoint(59, 28)),
        QRect(QPoint(36, 37), QPoint(60, 61)), QRect(QPoint(36, 69), QPoint(60, 93))};
    const QPoint corner = corners[dot - 1];
    return {boxes[dot - 1], 517, moved(QuizDiscShape, corner.x(), corner.y())};
}

// At this size the discs differ in shape, so one table cannot serve all six: dot 1 spans 12 by 12
// pixels and has 124 black ones, while dot 4 spans 13 by 12 and has 128. Only dots 3 and 6 are
// copies, of dots 2 and 5 moved 16 rows down.
Disc chartDisc(int dot)
{
    const QList<Span> dot1{{2, 2, 5, 10}, {3, 4, 3, 12}, {5, 10, 2, 13}, {11, 12, 3, 12},
                           {13, 13, 5, 10}};
    const QList<Span> dot2{{18, 18, 6, 9}, {19, 19, 4, 11}, {20, 20, 3, 12}, {21, 27, 2, 13},
                           {28, 28, 3, 12}, {29, 29, 4, 11}, {30, 30, 6, 9}};
    const QList<Span> dot4{{2, 2, 20, 26}, {3, 3, 19, 27}, {4, 5, 18, 28}, {6, 9, 17, 29},
                           {10, 11, 18, 28}, {12, 12, 19, 27}, {13, 13, 20, 26}};
    const QList<Span> dot5{{18, 18, 22, 25}, {19, 19, 20, 27}, {20, 20, 19, 28}, {21, 27, 18, 29},
                           {28, 28, 19, 28}, {29, 29, 20, 27}, {30, 30, 22, 25}};
    switch (dot) {
    case 1: return {QRect(QPoint(2, 2), QPoint(13, 13)), 124, dot1};
    case 2: return {QRect(QPoint(2, 18), QPoint(13, 30)), 128, dot2};
    case 3: return {QRect(QPoint(2, 34), QPoint(13, 46)), 128, moved(dot2, 0, 16)};
    case 4: return {QRect(QPoint(17, 2), QPoint(29, 13)), 128, dot4};
    case 5: return {QRect(QPoint(18, 18), QPoint(29, 30)), 128, dot5};
    default: return {QRect(QPoint(18, 34), QPoint(29, 46)), 128, moved(dot5, 0, 16)};
    }
}

Disc disc(CellSize size, int dot)
{
    return size == CellSize::Quiz ? quizDisc(dot) : chartDisc(dot);
}

// Draws the reference picture from the span tables alone, without calling the code under test. The
// loops include both ends of each span, and an empty set leaves the image white.
QImage expectedPicture(DotSet set, CellSize size)
{
    QImage image = size == CellSize::Quiz ? QImage(64, 96, QImage::Format_RGB32)
                                          : QImage(32, 48, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int dot = 1; dot <= 6; ++dot) {
        if (!(set & cell({dot})))
            continue;
        for (const Span &s : disc(size, dot).spans) {
            for (int y = s.firstRow; y <= s.lastRow; ++y) {
                for (int x = s.fromCol; x <= s.toCol; ++x)
                    image.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
    }
    return image;
}

// Makes a readable row name for the test output: dots 1, 2 and 4 give "1-2-4", and the empty set
// gives "none".
QString dotSetName(DotSet set)
{
    QStringList raised;
    for (int dot = 1; dot <= 6; ++dot) {
        if (set & cell({dot}))
            raised.append(QString::number(dot));
    }
    return raised.isEmpty() ? QStringLiteral("none") : raised.join(u'-');
}

// A file that cannot be opened gives an empty array, which the caller's size check then reports.
QByteArray resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads two bytes with no bounds check, so the caller must have checked the length of the data
// first.
quint16 u16(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

quint32 u32(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

// The colour rows of an icon file, read as the format stores them.
QImage storedColours(const QByteArray &ico, int side)
{
    // The pixel data starts at byte 62, after 22 bytes of file header and directory entry and 40
    // of information header. Rows are stored bottom first: with side 32, the top row is stored row
    // 31 and starts at 62 + 31 * 96 = 3038. A row carries no padding here because 32 * 3 and 64 *
    // 3 are multiples of four.
    QImage image(side, side, QImage::Format_RGB32);
    const int pixels = 22 + 40;
    for (int stored = 0; stored < side; ++stored) {
        const int y = side - 1 - stored;
        for (int x = 0; x < side; ++x) {
            // Each pixel is stored as blue, green, red, hence the reversed indexes below.
            const auto *bgr =
                reinterpret_cast<const uchar *>(ico.constData() + pixels + (stored * side + x) * 3);
            image.setPixel(x, y, qRgb(bgr[2], bgr[1], bgr[0]));
        }
    }
    return image;
}

// Counts the unbroken run of fully white rows from the top edge, or from the bottom one if
// fromBottom is set. The first pixel that is not pure white ends the count, and an all-white image
// gives its full height.
int whiteRowsFromTop(const QImage &image, bool fromBottom)
{
    int rows = 0;
    for (int i = 0; i < image.height(); ++i) {
        const int y = fromBottom ? image.height() - 1 - i : i;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return rows;
        }
        ++rows;
    }
    return rows;
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name, which runs once per
// row. A failed check returns from the slot at once, so later steps may rely on what earlier ones
// have established.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void cellPicture_data();
    void cellPicture();
    void cellBank_data();
    void cellBank();
    void iconFile_data();
    void iconFile();
};

void TestPictures::cellPicture_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("set");

    // The single dots test each disc alone, the combinations test discs side by side, and the
    // empty set must give a plain white picture.
    const QList<DotSet> sets{
        cell({1}), cell({2}), cell({3}), cell({4}), cell({5}), cell({6}),
        cell({1, 2, 3, 4, 5, 6}), cell({1, 3}), cell({3, 5, 6}), cell({1, 2, 4}), cell({4, 6}),
        cell({}),
    };
    for (CellSize size : {CellSize::Quiz, CellSize::Chart}) {
        const char *sizeName = size == CellSize::Quiz ? "quiz" : "chart";
        for (DotSet set : sets) {
            QTest::addRow("%s %s", sizeName, qPrintable(dotSetName(set)))
                << int(size) << int(set);
        }
    }
}

void TestPictures::cellPicture()
{
    QFETCH(int, size);
    QFETCH(int, set);
    const auto cellSize = CellSize(size);

    // Both images are brought to one format, so that the final comparison depends on the pixels
    // and not on how they are stored.
    const QImage image =
        Braille::cellPicture(DotSet(set), cellSize).convertToFormat(QImage::Format_RGB32);
    const QImage expected = expectedPicture(DotSet(set), cellSize);
    // This has to come before the loops below, which read pixels at coordinates that are valid
    // only for the expected size.
    QCOMPARE(image.size(), expected.size());

    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == qRgb(0, 0, 0))
                ++black;
            else if (pixel != qRgb(255, 255, 255))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is neither black nor white")
                                     .arg(x).arg(y)));
        }
    }

    int expectedBlack = 0;
    for (int dot = 1; dot <= 6; ++dot) {
        // Checking disc by disc makes a failure point to the dot concerned, which the whole-image
        // comparison at the end would not do.
        const Disc d = disc(cellSize, dot);
        // One pixel round the disc's box belongs to no other disc.
        const QRect around = d.box.adjusted(-1, -1, 1, 1);
        int count = 0;
        QRect spanned;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (image.pixel(x, y) == qRgb(0, 0, 0)) {
                    ++count;
                    // Uniting with a null rectangle gives the other one, so spanned grows from the
                    // first black pixel to the exact bounds of the disc.
                    spanned |= QRect(x, y, 1, 1);
                }
            }
        }
        if (DotSet(set) & cell({dot})) {
            QCOMPARE(count, d.pixels);
            QCOMPARE(spanned, d.box);
            expectedBlack += d.pixels;
        } else {
            QCOMPARE(count, 0);
        }
    }
    // The neighbourhoods do not cover the whole picture, so the total catches black pixels that
    // lie outside them. For dots 1 and 3 at quiz size it must be 2 * 517 = 1034.
    QCOMPARE(black, expectedBlack);
    QCOMPARE(image, expected);
}

void TestPictures::cellBank_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("place"); // twips, in the client area

    // Labels with an index from first to last lie on top of each other at one place. The piles
    // together cover 0 to 50 without gaps.
    struct Pile {
        int first;
        int last;
        QPoint place;
    };
    const QList<Pile> piles{
        {0, 4, {6360, 360}},    {5, 9, {7320, 360}},    {10, 14, {8280, 360}},
        {15, 19, {9240, 360}},  {20, 24, {10200, 360}}, {25, 29, {6360, 1800}},
        {30, 34, {7320, 1800}}, {35, 37, {8280, 1800}}, {38, 42, {9240, 1800}},
        {43, 45, {10200, 1800}}, {46, 49, {6360, 3240}}, {50, 50, {7800, 3600}},
    };
    for (const Pile &pile : piles) {
        // The readings are numbered from 1 and the labels from 0, hence index + 1. From index 46
        // on, the row is named by its number instead.
        for (int index = pile.first; index <= pile.last; ++index) {
            const QString name = index < 46 ? Reference::reading(index + 1)
                                            : QStringLiteral("prefix %1").arg(index);
            QTest::addRow("%d %s", index, qPrintable(name)) << index << pile.place;
        }
    }
}

void TestPictures::cellBank()
{
    QFETCH(int, index);
    QFETCH(QPoint, place);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    const QString name = QStringLiteral("imgTenzi%1").arg(index);
    QLabel *bank = quiz.label(name);
    QVERIFY2(bank, qPrintable(name));

    QCOMPARE(quiz.picture(name), quizCell(Reference::bankCell(index)));
    QCOMPARE(bank->parentWidget(), quiz.w.centralWidget());
    // There are 15 twips to a pixel here, so 6360, 360 becomes 424, 24. The places are multiples
    // of 15, so the division is exact.
    QCOMPARE(bank->pos(), place / 15);
    QCOMPARE(bank->size(), QSize(64, 96));
    QVERIFY(bank->x() >= 297);
}

void TestPictures::iconFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("side");
    // The margins fit the cell scaled to the icon's height. At 32 rows, row 4 falls at 4 / 3 =
    // 1.33, leaving one white row above, and row 93 falls in the last row. At 64 rows, 4 / 1.5 =
    // 2.67 leaves two above, and 93 / 1.5 = 62 leaves one below.
    QTest::addColumn<int>("whiteTop");
    QTest::addColumn<int>("whiteBottom");
    QTest::addColumn<QList<QPoint>>("discCentres");

    // The discs reach from row 4 to row 93 of the 96-row cell, so the white
    // margins above and below differ once the motif is scaled down.
    QTest::newRow("small") << QStringLiteral(":/icons/small.ico") << 32 << 1 << 0
                           << QList<QPoint>{{10, 5}, {10, 16}, {10, 27},
                                            {21, 5}, {21, 16}, {21, 27}};
    QTest::newRow("large") << QStringLiteral(":/icons/large.ico") << 64 << 2 << 1
                           << QList<QPoint>{{21, 10}, {21, 32}, {21, 54},
                                            {42, 10}, {42, 32}, {42, 54}};
}

void TestPictures::iconFile()
{
    QFETCH(QString, path);
    QFETCH(int, side);
    QFETCH(int, whiteTop);
    QFETCH(int, whiteBottom);
    QFETCH(QList<QPoint>, discCentres);

    const QByteArray ico = resource(path);
    // Mask rows hold one bit per pixel and are padded to whole 32-bit words: 4 bytes for side 32,
    // 8 for side 64. The small icon thus has 40 + (96 + 4) * 32 = 3240 image bytes and 3262 in
    // all.
    const int maskRow = ((side + 31) / 32) * 4;
    const int imageBytes = 40 + (side * 3 + maskRow) * side;
    // The fixed offsets read below are within the data only once this has passed.
    QCOMPARE(ico.size(), 22 + imageBytes);

    // Header and the one directory entry.
    QCOMPARE(u16(ico, 0), quint16(0));
    QCOMPARE(u16(ico, 2), quint16(1));
    QCOMPARE(u16(ico, 4), quint16(1));
    QCOMPARE(quint8(ico[6]), quint8(side));
    QCOMPARE(quint8(ico[7]), quint8(side));
    QCOMPARE(quint8(ico[8]), quint8(0));
    QCOMPARE(u16(ico, 10), quint16(1));
    QCOMPARE(u16(ico, 12), quint16(24));
    QCOMPARE(u32(ico, 14), quint32(imageBytes));
    QCOMPARE(u32(ico, 18), quint32(22));

    // The image's information header.
    QCOMPARE(u32(ico, 22), quint32(40));
    QCOMPARE(u32(ico, 26), quint32(side));
    // The format counts the colour rows and the mask rows together, hence twice the side.
    QCOMPARE(u32(ico, 30), quint32(2 * side));
    QCOMPARE(u16(ico, 34), quint16(1));
    QCOMPARE(u16(ico, 36), quint16(24));
    QCOMPARE(u32(ico, 38), quint32(0));

    // The mask ends the file, and a zero bit in it means an opaque pixel.
    const QByteArray mask = ico.right(maskRow * side);
    QCOMPARE(mask.count('\0'), mask.size());

    const QImage colours = storedColours(ico, side);
    QCOMPARE(whiteRowsFromTop(colours, false), whiteTop);
    QCOMPARE(whiteRowsFromTop(colours, true), whiteBottom);

    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = colours.pixel(x, y);
            QCOMPARE(qBlue(pixel), 255);
            // Red and green on the line from white to light blue.
            const double t = (255 - qRed(pixel)) / 102.0;
            QVERIFY2(t >= 0.0 && t <= 1.0, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            QVERIFY2(std::abs(qGreen(pixel) - (255 - 51 * t)) <= 1.0,
                     qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
    }
    for (QPoint corner : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1),
                          QPoint(side - 1, side - 1)})
        QCOMPARE(colours.pixel(corner), qRgb(255, 255, 255));
    for (QPoint centre : discCentres)
        QCOMPARE(colours.pixel(centre), qRgb(153, 204, 255));

    // What an icon reader makes of the file: every pixel opaque, the same
    // colours the right way up.
    const QImage loaded(path);
    // An image that could not be decoded is null and has size 0 by 0, so it fails here before any
    // pixel is read.
    QCOMPARE(loaded.size(), QSize(side, side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            QCOMPARE(qAlpha(loaded.pixel(x, y)), 255);
            QCOMPARE(loaded.pixel(x, y) | 0xff000000u, colours.pixel(x, y));
        }
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
