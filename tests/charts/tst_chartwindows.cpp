/*
 * Compares the three chart windows with a table of every kana's label place, picture places and
 * raised dots. initTestCase() opens the charts and a quiz once and keeps a screenshot of each
 * chart; most checks then read the screenshots, some also the child labels. The tests complement
 * each other: pictures() looks at each place in the table, nothingElseDrawn() at everything
 * outside the labels, and labels() at the text. sameDotsAsQuiz() goes further and reads the dots
 * back from both the quiz and the chart. A change to a chart's design has to be entered in the
 * table too.
 */
#include "braille.h"
#include "frmHyou1.h"
#include "frmHyou2.h"
#include "frmHyou3.h"
#include "quizfixture.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

// The three charts as they were designed, place by place, written down
// independently of the code that lays them out. Places are in twips.
namespace {

// The top left corner of one braille cell and its raised dots, spelled as parseDots() reads them.
struct Picture {
    int x;
    int y;
    const char *dots;
};

// One kana of a chart. Numbers 1 to 46 have one picture; from 47 on there are two, the prefix cell
// first, and sameDotsAsQuiz() relies on that order.
struct Entry {
    int number;
    QStringView reading;
    int labelX;
    int labelY;
    std::vector<Picture> pictures;
};

// A group caption. It is expected among the same "Label1" labels as the readings, so labels()
// checks both kinds together.
struct Heading {
    QStringView caption;
    int x;
    int y;
};

// Entry n has to stand at index n - 1, with no gap, because pictures() and sameDotsAsQuiz() look
// entries up by number. The label lies 840 twips below the top of the picture, which is 720 high,
// so 120 twips or 8 pixels stay free between them.
const std::vector<Entry> Entries = {
    {1, u"あ", 240, 960, {{120, 120, "1"}}},
    {2, u"い", 840, 960, {{720, 120, "1-2"}}},
    {3, u"う", 1440, 960, {{1320, 120, "1-4"}}},
    {4, u"え", 2040, 960, {{1920, 120, "1-2-4"}}},
    {5, u"お", 2640, 960, {{2520, 120, "2-4"}}},
    {6, u"か", 240, 2160, {{120, 1320, "1-6"}}},
    {7, u"き", 840, 2160, {{720, 1320, "1-2-6"}}},
    {8, u"く", 1440, 2160, {{1320, 1320, "1-4-6"}}},
    {9, u"け", 2040, 2160, {{1920, 1320, "1-2-4-6"}}},
    {10, u"こ", 2640, 2160, {{2520, 1320, "2-4-6"}}},
    {11, u"さ", 240, 3360, {{120, 2520, "1-5-6"}}},
    {12, u"し", 840, 3360, {{720, 2520, "1-2-5-6"}}},
    {13, u"す", 1440, 3360, {{1320, 2520, "1-4-5-6"}}},
    {14, u"せ", 2040, 3360, {{1920, 2520, "1-2-4-5-6"}}},
    {15, u"そ", 2640, 3360, {{2520, 2520, "2-4-5-6"}}},
    {16, u"た", 240, 4560, {{120, 3720, "1-3-5"}}},
    {17, u"ち", 840, 4560, {{720, 3720, "1-2-3-5"}}},
    {18, u"つ", 1440, 4560, {{1320, 3720, "1-3-4-5"}}},
    {19, u"て", 2040, 4560, {{1920, 3720, "1-2-3-4-5"}}},
    {20, u"と", 2640, 4560, {{2520, 3720, "2-3-4-5"}}},
    {21, u"な", 240, 5760, {{120, 4920, "1-3"}}},
    {22, u"に", 840, 5760, {{720, 4920, "1-2-3"}}},
    {23, u"ぬ", 1440, 5760, {{1320, 4920, "1-3-4"}}},
    {24, u"ね", 2040, 5760, {{1920, 4920, "1-2-3-4"}}},
    {25, u"の", 2640, 5760, {{2520, 4920, "2-3-4"}}},
    {26, u"は", 3600, 960, {{3480, 120, "1-3-6"}}},
    {27, u"ひ", 4200, 960, {{4080, 120, "1-2-3-6"}}},
    {28, u"ふ", 4800, 960, {{4680, 120, "1-3-4-6"}}},
    {29, u"へ", 5400, 960, {{5280, 120, "1-2-3-4-6"}}},
    {30, u"ほ", 6000, 960, {{5880, 120, "2-3-4-6"}}},
    {31, u"ま", 3600, 2160, {{3480, 1320, "1-3-5-6"}}},
    {32, u"み", 4200, 2160, {{4080, 1320, "1-2-3-5-6"}}},
    {33, u"む", 4800, 2160, {{4680, 1320, "1-3-4-5-6"}}},
    {34, u"め", 5400, 2160, {{5280, 1320, "1-2-3-4-5-6"}}},
    {35, u"も", 6000, 2160, {{5880, 1320, "2-3-4-5-6"}}},
    {36, u"や", 3600, 3360, {{3480, 2520, "3-4"}}},
    {37, u"ゆ", 4800, 3360, {{4680, 2520, "3-4-6"}}},
    {38, u"よ", 6000, 3360, {{5880, 2520, "3-4-5"}}},
    {39, u"ら", 3600, 4560, {{3480, 3720, "1-5"}}},
    {40, u"り", 4200, 4560, {{4080, 3720, "1-2-5"}}},
    {41, u"る", 4800, 4560, {{4680, 3720, "1-4-5"}}},
    {42, u"れ", 5400, 4560, {{5280, 3720, "1-2-4-5"}}},
    {43, u"ろ", 6000, 4560, {{5880, 3720, "2-4-5"}}},
    {44, u"わ", 3600, 5760, {{3480, 4920, "3"}}},
    {45, u"を", 4800, 5760, {{4680, 4920, "3-5"}}},
    {46, u"ん", 6000, 5760, {{5880, 4920, "3-5-6"}}},
    {47, u"が", 480, 1320, {{120, 480, "5"}, {720, 480, "1-6"}}},
    {48, u"ぎ", 1800, 1320, {{1440, 480, "5"}, {2040, 480, "1-2-6"}}},
    {49, u"ぐ", 3120, 1320, {{2760, 480, "5"}, {3360, 480, "1-4-6"}}},
    {50, u"げ", 4440, 1320, {{4080, 480, "5"}, {4680, 480, "1-2-4-6"}}},
    {51, u"ご", 5760, 1320, {{5400, 480, "5"}, {6000, 480, "2-4-6"}}},
    {52, u"ざ", 480, 2520, {{120, 1680, "5"}, {720, 1680, "1-5-6"}}},
    {53, u"じ", 1800, 2520, {{1440, 1680, "5"}, {2040, 1680, "1-2-5-6"}}},
    {54, u"ず", 3120, 2520, {{2760, 1680, "5"}, {3360, 1680, "1-4-5-6"}}},
    {55, u"ぜ", 4440, 2520, {{4080, 1680, "5"}, {4680, 1680, "1-2-4-5-6"}}},
    {56, u"ぞ", 5760, 2520, {{5400, 1680, "5"}, {6000, 1680, "2-4-5-6"}}},
    {57, u"だ", 480, 3720, {{120, 2880, "5"}, {720, 2880, "1-3-5"}}},
    {58, u"ぢ", 1800, 3720, {{1440, 2880, "5"}, {2040, 2880, "1-2-3-5"}}},
    {59, u"づ", 3120, 3720, {{2760, 2880, "5"}, {3360, 2880, "1-3-4-5"}}},
    {60, u"で", 4440, 3720, {{4080, 2880, "5"}, {4680, 2880, "1-2-3-4-5"}}},
    {61, u"ど", 5760, 3720, {{5400, 2880, "5"}, {6000, 2880, "2-3-4-5"}}},
    {62, u"ば", 480, 4920, {{120, 4080, "5"}, {720, 4080, "1-3-6"}}},
    {63, u"び", 1800, 4920, {{1440, 4080, "5"}, {2040, 4080, "1-2-3-6"}}},
    {64, u"ぶ", 3120, 4920, {{2760, 4080, "5"}, {3360, 4080, "1-3-4-6"}}},
    {65, u"べ", 4440, 4920, {{4080, 4080, "5"}, {4680, 4080, "1-2-3-4-6"}}},
    {66, u"ぼ", 5760, 4920, {{5400, 4080, "5"}, {6000, 4080, "2-3-4-6"}}},
    {67, u"ぱ", 480, 6480, {{120, 5640, "6"}, {720, 5640, "1-3-6"}}},
    {68, u"ぴ", 1800, 6480, {{1440, 5640, "6"}, {2040, 5640, "1-2-3-6"}}},
    {69, u"ぷ", 3120, 6480, {{2760, 5640, "6"}, {3360, 5640, "1-3-4-6"}}},
    {70, u"ぺ", 4440, 6480, {{4080, 5640, "6"}, {4680, 5640, "1-2-3-4-6"}}},
    {71, u"ぽ", 5760, 6480, {{5400, 5640, "6"}, {6000, 5640, "2-3-4-6"}}},
    {72, u"きゃ", 480, 1320, {{120, 480, "4"}, {720, 480, "1-6"}}},
    {73, u"きゅ", 1800, 1320, {{1440, 480, "4"}, {2040, 480, "1-4-6"}}},
    {74, u"きょ", 3120, 1320, {{2760, 480, "4"}, {3360, 480, "2-4-6"}}},
    {75, u"しゃ", 480, 2520, {{120, 1680, "4"}, {720, 1680, "1-5-6"}}},
    {76, u"しゅ", 1800, 2520, {{1440, 1680, "4"}, {2040, 1680, "1-4-5-6"}}},
    {77, u"しょ", 3120, 2520, {{2760, 1680, "4"}, {3360, 1680, "2-4-5-6"}}},
    {78, u"ちゃ", 480, 3720, {{120, 2880, "4"}, {720, 2880, "1-3-5"}}},
    {79, u"ちゅ", 1800, 3720, {{1440, 2880, "4"}, {2040, 2880, "1-3-4-5"}}},
    {80, u"ちょ", 3120, 3720, {{2760, 2880, "4"}, {3360, 2880, "2-3-4-5"}}},
    {81, u"にゃ", 480, 4920, {{120, 4080, "4"}, {720, 4080, "1-3"}}},
    {82, u"にゅ", 1800, 4920, {{1440, 4080, "4"}, {2040, 4080, "1-3-4"}}},
    {83, u"にょ", 3120, 4920, {{2760, 4080, "4"}, {3360, 4080, "2-3-4"}}},
    {84, u"ひゃ", 480, 6120, {{120, 5280, "4"}, {720, 5280, "1-3-6"}}},
    {85, u"ひゅ", 1800, 6120, {{1440, 5280, "4"}, {2040, 5280, "1-3-4-6"}}},
    {86, u"ひょ", 3120, 6120, {{2760, 5280, "4"}, {3360, 5280, "2-3-4-6"}}},
    {87, u"みゃ", 480, 7320, {{120, 6480, "4"}, {720, 6480, "1-3-5-6"}}},
    {88, u"みゅ", 1800, 7320, {{1440, 6480, "4"}, {2040, 6480, "1-3-4-5-6"}}},
    {89, u"みょ", 3120, 7320, {{2760, 6480, "4"}, {3360, 6480, "2-3-4-5-6"}}},
    {90, u"りゃ", 480, 8520, {{120, 7680, "4"}, {720, 7680, "1-5"}}},
    {91, u"りゅ", 1800, 8520, {{1440, 7680, "4"}, {2040, 7680, "1-4-5"}}},
    {92, u"りょ", 3120, 8520, {{2760, 7680, "4"}, {3360, 7680, "2-4-5"}}},
    {93, u"ぎゃ", 4680, 1320, {{4320, 480, "4-5"}, {4920, 480, "1-6"}}},
    {94, u"ぎゅ", 6000, 1320, {{5640, 480, "4-5"}, {6240, 480, "1-4-6"}}},
    {95, u"ぎょ", 7320, 1320, {{6960, 480, "4-5"}, {7560, 480, "2-4-6"}}},
    {96, u"じゃ", 4680, 2520, {{4320, 1680, "4-5"}, {4920, 1680, "1-5-6"}}},
    {97, u"じゅ", 6000, 2520, {{5640, 1680, "4-5"}, {6240, 1680, "1-4-5-6"}}},
    {98, u"じょ", 7320, 2520, {{6960, 1680, "4-5"}, {7560, 1680, "2-4-5-6"}}},
    {99, u"ぢゃ", 4680, 3720, {{4320, 2880, "4-5"}, {4920, 2880, "1-3-5"}}},
    {100, u"ぢゅ", 6000, 3720, {{5640, 2880, "4-5"}, {6240, 2880, "1-3-4-5"}}},
    {101, u"ぢょ", 7320, 3720, {{6960, 2880, "4-5"}, {7560, 2880, "2-3-4-5"}}},
    {102, u"びゃ", 4680, 4920, {{4320, 4080, "4-5"}, {4920, 4080, "1-3-6"}}},
    {103, u"びゅ", 6000, 4920, {{5640, 4080, "4-5"}, {6240, 4080, "1-3-4-6"}}},
    {104, u"びょ", 7320, 4920, {{6960, 4080, "4-5"}, {7560, 4080, "2-3-4-6"}}},
    {105, u"ぴゃ", 4680, 7320, {{4320, 6480, "4-6"}, {4920, 6480, "1-3-6"}}},
    {106, u"ぴゅ", 6000, 7320, {{5640, 6480, "4-6"}, {6240, 6480, "1-3-4-6"}}},
    {107, u"ぴょ", 7320, 7320, {{6960, 6480, "4-6"}, {7560, 6480, "2-3-4-6"}}},
};

const std::vector<Heading> Headings2 = {
    {u"濁音", 120, 120},
    {u"半濁音", 120, 5280},
};

const std::vector<Heading> Headings3 = {
    {u"拗音", 120, 120},
    {u"拗濁音", 4320, 120},
    {u"拗半濁音", 4320, 6000},
};

// Kept apart from the colour in WindowStyle: a change there makes these tests fail until this
// value follows.
constexpr QRgb Background = qRgb(153, 204, 255);
constexpr int TwipsPerPixel = 15;

int px(int twips)
{
    // The coordinates in the table are multiples of 15, so nothing is lost: 840 twips are 56
    // pixels.
    return twips / TwipsPerPixel;
}

QPoint at(int x, int y)
{
    return {px(x), px(y)};
}

QRect twipRect(int x, int y, int width, int height)
{
    return {px(x), px(y), px(width), px(height)};
}

QRect pictureRect(const Picture &picture)
{
    // Each chart picture is 480 by 720 twips, that is 32 by 48 pixels.
    return twipRect(picture.x, picture.y, 480, 720);
}

// "1-2-4" to a dot set: bit n - 1 is dot n.
Braille::DotSet parseDots(const char *text)
{
    Braille::DotSet cell = 0;
    for (const char *c = text; *c; ++c) {
        // The dashes fall through here. "1-2-4" sets the bits 1, 2 and 8, which makes 11.
        if (*c >= '1' && *c <= '6')
            cell |= Braille::DotSet(1u << (*c - '1'));
    }
    return cell;
}

QImage chartCell(Braille::DotSet cell)
{
    // The screenshots are RGB32 as well, so comparing the two comes down to their pixels.
    return Braille::cellPicture(cell, Braille::CellSize::Chart).convertToFormat(QImage::Format_RGB32);
}

int chartOf(int number)
{
    // The last number of the first chart is 46 and that of the second is 71: 46 gives 1, 47 and 71
    // give 2, 72 gives 3.
    return number <= 46 ? 1 : number <= 71 ? 2 : 3;
}

std::vector<const Entry *> entriesOf(int chart)
{
    // The pointers stay valid because Entries is constant and lives as long as the program.
    std::vector<const Entry *> entries;
    for (const Entry &entry : Entries) {
        if (chartOf(entry.number) == chart)
            entries.push_back(&entry);
    }
    return entries;
}

const std::vector<Heading> &headingsOf(int chart)
{
    // Static, so that the reference returned for chart 1, which has no headings, outlives the
    // call.
    static const std::vector<Heading> none;
    return chart == 2 ? Headings2 : chart == 3 ? Headings3 : none;
}

std::unique_ptr<QWidget> makeChart(int chart)
{
    switch (chart) {
    case 1:
        return std::make_unique<frmHyou1>();
    case 2:
        return std::make_unique<frmHyou2>();
    // Reached for chart 3, the one other number the tests pass.
    default:
        return std::make_unique<frmHyou3>();
    }
}

// Disc centres, dots 1 to 6, from a picture's top left corner.
using Centres = std::array<QPoint, 6>;
// Quiz and chart draw their cells at different sizes, so each has its own centres; index dot - 1
// holds the centre of that dot. The offsets are in pixels, not twips.
const Centres QuizCentres{{{16, 16}, {16, 49}, {16, 81}, {47, 16}, {48, 49}, {48, 81}}};
// These lie inside the 32 by 48 pixels of a chart picture.
const Centres ChartCentres{{{7, 7}, {7, 24}, {7, 40}, {23, 7}, {23, 24}, {23, 40}}};

// The raised dots of the picture at that place, as "1-2-4": a black centre is
// raised, a white one flat. Anything else means no cell picture is there.
QString readCell(const QImage &screen, QPoint place, const Centres &centres)
{
    QStringList raised;
    for (int dot = 1; dot <= 6; ++dot) {
        // Only one pixel per dot is read, so the places have to hit the discs exactly; the
        // background or a blended edge ends in the error text below.
        const QRgb pixel = screen.pixel(place + centres[dot - 1]);
        if (pixel == qRgb(0, 0, 0))
            raised.append(QString::number(dot));
        else if (pixel != qRgb(255, 255, 255))
            return u"no cell at (%1, %2)"_qs.arg(place.x()).arg(place.y());
    }
    // A cell without raised dots gives an empty string, which differs from the error text above.
    return raised.join(u'-');
}

QList<QLabel *> named(const QWidget *window, const QString &name)
{
    // Searches all descendants. Callers sort the result or key it by text and do not rely on the
    // order it comes in.
    return window->findChildren<QLabel *>(name);
}

} // namespace

// The charts and their screenshots are made once and only read afterwards, so the chart tests do
// not depend on each other's order. The quiz is shared too, but sameDotsAsQuiz() starts a new
// drill in it for each row.
class TestChartWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void window_data();
    void window();
    void pictures_data();
    void pictures();
    void nothingElseDrawn_data();
    void nothingElseDrawn();
    void emptyPlaces_data();
    void emptyPlaces();
    void labels_data();
    void labels();
    void sameDotsAsQuiz_data();
    void sameDotsAsQuiz();

private:
    // Gives a test one row per chart, for checks that take a whole window at a time.
    void addChartRows();

    // Indexed by chart number 1 to 3; slot 0 stays empty. The charts delete themselves when
    // closed, so no test may close one that is held here: the pointer would delete it a second
    // time.
    std::unique_ptr<QWidget> m_charts[4];
    // Same numbering as m_charts. Taken once, so a change made to a chart later would not show
    // here.
    QImage m_shots[4];
    std::unique_ptr<Quiz> m_quiz;
};

void TestChartWindows::initTestCase()
{
    for (int chart = 1; chart <= 3; ++chart) {
        m_charts[chart] = makeChart(chart);
        m_charts[chart]->show();
        // The screenshot is taken only once the window is on screen, with its final size and
        // style.
        QVERIFY(QTest::qWaitForWindowExposed(m_charts[chart].get()));
        // grab() renders the widget without its frame, so pixel (0, 0) is the top left of the
        // client area, where the table's places start too.
        m_shots[chart] = m_charts[chart]->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    m_quiz = std::make_unique<Quiz>();
    // A quiz that fails to load stops the run here instead of failing in each row later.
    QVERIFY(m_quiz->w.Form_Load());
    m_quiz->w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_quiz->w));
}

void TestChartWindows::cleanupTestCase()
{
    for (auto &chart : m_charts)
        chart.reset();
    m_quiz.reset();
}

void TestChartWindows::addChartRows()
{
    QTest::addColumn<int>("chart");
    QTest::newRow("frmHyou1") << 1;
    QTest::newRow("frmHyou2") << 2;
    QTest::newRow("frmHyou3") << 3;
}

void TestChartWindows::window_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("client");

    // In pixels the client area is 433 by 407 at (422, 183).
    QTest::newRow("frmHyou1") << 1 << u"点字表（あ行～わ行）"_qs << twipRect(6330, 2745, 6495, 6105);
    QTest::newRow("frmHyou2") << 2 << u"点字表（濁音～半濁音）"_qs << twipRect(6330, 2370, 6585, 6870);
    QTest::newRow("frmHyou3") << 3 << u"点字表（拗音～拗半濁音）"_qs << twipRect(6330, 1440, 8190, 8880);
}

void TestChartWindows::window()
{
    QFETCH(int, chart);
    QFETCH(QString, caption);
    QFETCH(QRect, client);

    const QWidget *w = m_charts[chart].get();
    QCOMPARE(w->windowTitle(), caption);
    // geometry() leaves out the window frame, so this is the client area and does not depend on
    // the window manager's borders.
    QCOMPARE(w->geometry(), client);
    QCOMPARE(w->minimumSize(), client.size());
    // With both limits at the same size the window cannot be resized.
    QCOMPARE(w->maximumSize(), client.size());
    QVERIFY(w->isWindow());
    // Without a parent a chart is a window of its own, neither kept above another nor closed along
    // with it.
    QCOMPARE(w->parentWidget(), nullptr);
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));

    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The type is compared as a whole under the mask, because the bit of Qt::Window is also part
    // of Qt::Dialog and others.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);

    QVERIFY(!w->windowIcon().isNull());
    QCOMPARE(w->windowIcon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_RGB32),
             QPixmap(u":/icons/large.ico"_qs).toImage().convertToFormat(QImage::Format_RGB32));

    // Nothing in a chart takes the focus.
    for (const QWidget *child : w->findChildren<QWidget *>())
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);
}

void TestChartWindows::pictures_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<int>("number");
    // One row per kana, so a failure names it, as in "47 が", and the others still run.
    for (const Entry &entry : Entries)
        QTest::addRow("%d %s", entry.number, qPrintable(entry.reading.toString()))
            << chartOf(entry.number) << entry.number;
}

// Each kana's pictures, as the window shows them, pixel for pixel.
void TestChartWindows::pictures()
{
    QFETCH(int, chart);
    QFETCH(int, number);

    // Numbers count from 1, the table from 0.
    const Entry &entry = Entries[number - 1];
    const QImage &shot = m_shots[chart];
    for (const Picture &picture : entry.pictures) {
        const QRect place = pictureRect(picture);
        // Images of different size are unequal, so this also requires the cell picture to be 32 by
        // 48 pixels.
        QCOMPARE(shot.copy(place), chartCell(parseDots(picture.dots)));
    }
}

void TestChartWindows::nothingElseDrawn_data()
{
    addChartRows();
}

// Outside its labels a chart is the background and the table's pictures:
// no stray, missing or doubled picture anywhere.
void TestChartWindows::nothingElseDrawn()
{
    QFETCH(int, chart);

    const QWidget *w = m_charts[chart].get();
    // The whole chart is painted again from the table, without its labels, and then compared with
    // the screenshot.
    QImage expected(w->size(), QImage::Format_RGB32);
    expected.fill(Background);
    QPainter painter(&expected);
    QList<QRect> places;
    for (const Entry *entry : entriesOf(chart)) {
        for (const Picture &picture : entry->pictures) {
            places.append(pictureRect(picture));
            painter.drawImage(places.last().topLeft(), chartCell(parseDots(picture.dots)));
        }
    }
    painter.end();

    QList<QRect> pictures;
    for (const QLabel *picture : named(w, u"Image1"_qs))
        pictures.append(picture->geometry());
    // Sorted by line, then by column, since the order of the child labels need not be that of the
    // table.
    const auto byPlace = [](const QRect &a, const QRect &b) {
        return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    };
    std::sort(places.begin(), places.end(), byPlace);
    std::sort(pictures.begin(), pictures.end(), byPlace);
    // Finds what pixels cannot show, such as two equal pictures lying on top of each other.
    QCOMPARE(pictures, places);

    const QImage &shot = m_shots[chart];
    // The loop below reads both images at the same coordinates. A screenshot scaled for a
    // high-density screen would have another size and stop here.
    QCOMPARE(shot.size(), expected.size());
    const QList<QLabel *> labels = named(w, u"Label1"_qs);
    // Without labels there would be nothing to leave out, and their text would be reported as
    // stray pixels.
    QVERIFY(!labels.isEmpty());
    int differences = 0;
    QPoint first;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QPoint pixel(x, y);
            const bool inLabel = std::any_of(labels.begin(), labels.end(), [pixel](const QLabel *label) {
                return label->geometry().contains(pixel);
            });
            // The increment comes last in the condition, so it runs for differing pixels only, and
            // its old value is 0 just for the first of them.
            if (!inLabel && shot.pixel(pixel) != expected.pixel(pixel) && differences++ == 0)
                first = pixel;
        }
    }
    if (differences)
        qWarning() << "first difference at" << first;
    QCOMPARE(differences, 0);
}

void TestChartWindows::emptyPlaces_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<QRect>("place");

    // Columns 1 and 3 of the や and わ lines: picture top to label bottom.
    QTest::newRow("や line, column い") << 1 << twipRect(4080, 2520, 480, 1080);
    // The 1080 twips take in the picture (720), the gap below it (120) and the label row (240). In
    // pixels the place is 32 by 72 at (352, 168).
    QTest::newRow("や line, column え") << 1 << twipRect(5280, 2520, 480, 1080);
    // The わ line starts at 4920 twips, two lines of 1200 below the や line at 2520... its columns い
    // and え hold no kana.
    QTest::newRow("わ line, column い") << 1 << twipRect(4080, 4920, 480, 1080);
    QTest::newRow("わ line, column え") << 1 << twipRect(5280, 4920, 480, 1080);
    // Lines 4 and 6 of the contracted chart's right block; line 4's label row
    // holds the heading "拗半濁音" at its left end.
    QTest::newRow("right block, line 4 pictures") << 3 << twipRect(4320, 5280, 3720, 720);
    // Starts at 6000 twips, the second kana column of the block, to the right of the heading at
    // 4320.
    QTest::newRow("right block, line 4 labels") << 3 << twipRect(6000, 6120, 2040, 240);
    QTest::newRow("right block, line 6") << 3 << twipRect(4320, 7680, 3720, 1080);
}

void TestChartWindows::emptyPlaces()
{
    QFETCH(int, chart);
    QFETCH(QRect, place);

    const QImage area = m_shots[chart].copy(place);
    // Takes size and format from the cut-out, so only the colour of the pixels can make the two
    // differ.
    QImage background(area.size(), area.format());
    background.fill(Background);
    QCOMPARE(area, background);
}

void TestChartWindows::labels_data()
{
    addChartRows();
}

void TestChartWindows::labels()
{
    QFETCH(int, chart);

    const QWidget *w = m_charts[chart].get();
    // Keyed by text, so the order in which the labels were made does not matter, while a missing,
    // extra or misplaced one does.
    QMultiMap<QString, QPoint> expected;
    for (const Heading &heading : headingsOf(chart))
        expected.insert(heading.caption.toString(), at(heading.x, heading.y));
    for (const Entry *entry : entriesOf(chart))
        expected.insert(entry->reading.toString(), at(entry->labelX, entry->labelY));

    const QList<QLabel *> labels = named(w, u"Label1"_qs);
    QMultiMap<QString, QPoint> actual;
    for (const QLabel *label : labels)
        actual.insert(label->text(), label->pos());
    // The label's corner has to be at the designed place even where its text is moved in for ink
    // that reaches above or left of it.
    QCOMPARE(actual, expected);

    const QList<QLabel *> pictures = named(w, u"Image1"_qs);
    const QImage &shot = m_shots[chart];
    for (const QLabel *label : labels) {
        // As high as the design, or higher where the ink reaches above it.
        QVERIFY2(label->height() >= 16, qPrintable(label->text()));
        // The box may be wider than the advance, because bold ink can reach past it, but never
        // narrower.
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(label->text()));
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pointSizeF(), 12.0);
        for (const QLabel *picture : pictures)
            QVERIFY2(!label->geometry().intersects(picture->geometry()), qPrintable(label->text()));

        // White text on the background: every pixel lies between the two.
        bool white = false;
        // bottom() and right() name the last row and column inside the box, hence <=.
        for (int y = label->y(); y <= label->geometry().bottom(); ++y) {
            for (int x = label->x(); x <= label->geometry().right(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                // The background is (153, 204, 255) and the text (255, 255, 255). Every blend of
                // the two keeps blue at 255, red from 153 up and green from 204 up; a black
                // picture pixel or coloured fringe below these fails.
                QVERIFY2(qBlue(pixel) == 255 && qRed(pixel) >= 153 && qGreen(pixel) >= 204,
                         qPrintable(label->text()));
                white = white || pixel == qRgb(255, 255, 255);
            }
        }
        // A label that painted no text would pass the range check above, so at least one pure
        // white pixel is required.
        QVERIFY2(white, qPrintable(label->text()));
    }
}

void TestChartWindows::sameDotsAsQuiz_data()
{
    QTest::addColumn<int>("number");
    // Only the number is needed here, since the chart and the dots follow from it.
    for (const Entry &entry : Entries)
        QTest::addRow("%d %s", entry.number, qPrintable(entry.reading.toString())) << entry.number;
}

// What the quiz shows as question 1 of a drill and what the chart shows for
// the same kana, each read back from its window: the same raised dots, prefix
// first.
void TestChartWindows::sameDotsAsQuiz()
{
    QFETCH(int, number);

    const bool twoCells = number > 46;
    // Mode 13 covers questions 1 to 46 and mode 19 covers 47 to 107, so every kana in the table
    // falls into one of the two.
    const int mode = twoCells ? 19 : 13;
    const int first = Reference::mode(mode).first;
    // The number under test comes first, followed by a different one from the same mode: 5 gives
    // {5, 1}, while 1, itself the first of mode 13, gives {1, 2}, and 47 gives {47, 48}.
    m_quiz->start(mode, {number, number == first ? first + 1 : first});
    // Makes sure the screenshot below shows the first question and not a later one.
    QCOMPARE(m_quiz->counter(), u"第 1 問"_qs);
    // Grabs the central widget and not the whole window, so the places below count from its corner
    // and a menu bar does not shift them.
    const QImage screen = m_quiz->w.centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList quizCells;
    // A single cell is expected at pixel (48, 32), a pair at (8, 32) and (80, 32), the prefix on
    // the left.
    for (const QPoint &place : twoCells ? QList{at(120, 480), at(1200, 480)} : QList{at(720, 480)})
        quizCells.append(readCell(screen, place, QuizCentres));

    QStringList chartCells;
    // Follows the order of the table, prefix first, to match the left-to-right order of the quiz
    // cells.
    for (const Picture &picture : Entries[number - 1].pictures)
        chartCells.append(readCell(m_shots[chartOf(number)], at(picture.x, picture.y), ChartCentres));

    // Both lists come from painted pixels; the dots written in the table are not used here, so
    // this stands apart from pictures().
    QCOMPARE(quizCells, chartCells);

    // The picture was the question's own.
    m_quiz->answer(QString());
    // Ties the dots just read to the number under test: the reading revealed for the question has
    // to be the one the table gives for it.
    QCOMPARE(m_quiz->revealedReading(), Entries[number - 1].reading.toString());
}

QTEST_MAIN(TestChartWindows)
#include "tst_chartwindows.moc"
