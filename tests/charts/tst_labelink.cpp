#include "frmAbout.h"
#include "frmHyou1.h"
#include "frmHyou2.h"
#include "frmHyou3.h"
#include "quizfixture.h"

#include <QLabel>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

// Every label, in its own window, shows every pixel of its text: nothing of
// the ink is cut off at any edge of its box.
using namespace Qt::Literals::StringLiterals;

namespace {

using Drive = std::function<void(Quiz &)>;

enum class Box {
    FollowsText, // the advance box of the text, grown to its ink
    ChartLine,   // as wide as the text's advance, 16 high, grown to its ink
    Fixed,       // the box it was laid out with, whatever the text
};

} // namespace

Q_DECLARE_METATYPE(Drive)
Q_DECLARE_METATYPE(Box)

namespace {

QImage rgb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// A label styled as this one, with no text moved in.
std::unique_ptr<QLabel> copyOf(const QLabel *label)
{
    auto copy = std::make_unique<QLabel>(label->text());
    copy->setFont(label->font());
    copy->setPalette(label->palette());
    copy->setAutoFillBackground(label->autoFillBackground());
    copy->setAlignment(label->alignment());
    copy->setTextFormat(label->textFormat());
    copy->setFrameShape(label->frameShape());
    copy->setMargin(label->margin());
    copy->setIndent(label->indent());
    return copy;
}

// Room on every side of a copy's text, so that all of its ink shows.
int roomFor(const QLabel *label)
{
    return 2 * label->fontMetrics().height();
}

// The label's text as a copy paints it with room to spare on every side.
QImage drawnWhole(const QLabel *label)
{
    const std::unique_ptr<QLabel> whole = copyOf(label);
    const int room = roomFor(label);
    whole->setContentsMargins(room, room, 0, 0);
    whole->resize(label->size() + 2 * QSize(room, room));
    return rgb(whole->grab());
}

// Where the picture differs from the background, from its top-left corner.
QRect inkOf(const QImage &picture, QRgb background)
{
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Ten questions alternating between two kana of the span of あ行～わ行, so
// that no draw repeats the one before it.
constexpr int PlainSpan = 13;
const QList<int> Alternating{1, 2, 1, 2, 1, 2, 1, 2, 1, 2};

// A new drill with the first `answered` questions answered, the first
// `right` of them rightly.
void play(Quiz &quiz, int right, int answered)
{
    quiz.start(PlainSpan, Alternating);
    for (int i = 0; i < answered; ++i)
        quiz.answer(i < right ? Reference::reading(Alternating[i]) : QString());
}

// A wrong answer to a question on this kana.
void miss(Quiz &quiz, int number)
{
    const int mode = number <= 46 ? PlainSpan : 19;
    const int first = Reference::mode(mode).first;
    quiz.start(mode, {number, number == first ? number + 1 : first});
    quiz.answer(QString());
}

} // namespace

class TestLabelInk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void wholeText_data();
    void wholeText();

private:
    QLabel *findLabel(const QString &window, const QString &name, const QString &text) const;

    std::map<QString, std::unique_ptr<QWidget>> m_windows;
    std::unique_ptr<Quiz> m_quiz;
};

void TestLabelInk::initTestCase()
{
    m_windows[u"frmHyou1"_s] = std::make_unique<frmHyou1>();
    m_windows[u"frmHyou2"_s] = std::make_unique<frmHyou2>();
    m_windows[u"frmHyou3"_s] = std::make_unique<frmHyou3>();
    m_windows[u"frmAbout"_s] = std::make_unique<frmAbout>(nullptr);
    for (const auto &[name, window] : m_windows) {
        window->show();
        QVERIFY2(QTest::qWaitForWindowExposed(window.get()), qPrintable(name));
    }
    m_quiz = std::make_unique<Quiz>();
    QVERIFY(m_quiz->w.Form_Load());
    m_quiz->w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_quiz->w));
}

void TestLabelInk::cleanupTestCase()
{
    m_windows.clear();
    m_quiz.reset();
}

QLabel *TestLabelInk::findLabel(const QString &window, const QString &name, const QString &text) const
{
    const QWidget *w = window == u"frmMain" ? &m_quiz->w : m_windows.at(window).get();
    for (QLabel *label : w->findChildren<QLabel *>(name)) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

void TestLabelInk::wholeText_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Box>("box");
    QTest::addColumn<Drive>("drive");

    const auto chartLabel = [](const char *window, const QString &text) {
        QTest::addRow("%s %s", window, qPrintable(text))
            << QString::fromLatin1(window) << u"Label1"_s << text << Box::ChartLine << Drive();
    };
    for (int number = 1; number <= 107; ++number)
        chartLabel(number <= 46 ? "frmHyou1" : number <= 71 ? "frmHyou2" : "frmHyou3",
                   Reference::reading(number));
    for (const char16_t *heading : {u"濁音", u"半濁音"})
        chartLabel("frmHyou2", QString::fromUtf16(heading));
    for (const char16_t *heading : {u"拗音", u"拗濁音", u"拗半濁音"})
        chartLabel("frmHyou3", QString::fromUtf16(heading));

    QTest::newRow("frmAbout Label1") << u"frmAbout"_s << u"Label1"_s << u"ソフト名　Ruvola"_s
                                     << Box::Fixed << Drive();
    QTest::newRow("frmAbout Label2") << u"frmAbout"_s << u"Label2"_s << u"バージョン　Ver 1.07"_s
                                     << Box::Fixed << Drive();

    const auto mainLabel = [](const QString &name, const QString &text, Box box, const Drive &drive) {
        QTest::addRow("frmMain %s %s", qPrintable(name), qPrintable(text))
            << u"frmMain"_s << name << text << box << drive;
    };
    mainLabel(u"lblPiece1"_s, u"学習する内容を選択してください。"_s, Box::FollowsText,
              [](Quiz &quiz) { play(quiz, 0, 10); });
    mainLabel(u"lblPiece1"_s, u"点字の読み方をテキストボックスに入力してください。"_s,
              Box::FollowsText, [](Quiz &quiz) { play(quiz, 0, 0); });
    for (int index = 1; index <= 19; ++index) {
        const Reference::Mode &mode = Reference::mode(index);
        mainLabel(u"lblMode"_s, mode.caption, Box::FollowsText, [index, first = mode.first](Quiz &quiz) {
            quiz.start(index, {first, first + 1});
        });
    }
    mainLabel(u"lblPiece0"_s, u"正解でした。"_s, Box::FollowsText,
              [](Quiz &quiz) { play(quiz, 1, 1); });
    for (int number = 1; number <= 107; ++number) {
        mainLabel(u"lblPiece0"_s, u"正解は「%1」でした。"_s.arg(Reference::reading(number)),
                  Box::FollowsText, [number](Quiz &quiz) { miss(quiz, number); });
    }
    for (int answered = 0; answered <= 10; ++answered) {
        for (int right = 0; right <= answered; ++right) {
            mainLabel(u"lblSeiseki"_s, u"正解数 %1/%2"_s.arg(right).arg(answered), Box::FollowsText,
                      [right, answered](Quiz &quiz) { play(quiz, right, answered); });
        }
    }
    for (int right = 0; right <= 10; ++right) {
        mainLabel(u"lblTensuu"_s, u"%1点"_s.arg(right * 10), Box::FollowsText,
                  [right](Quiz &quiz) { play(quiz, right, 10); });
    }
    for (int place = 1; place <= 10; ++place) {
        mainLabel(u"lblnum"_s, u"第 %1 問"_s.arg(place), Box::Fixed,
                  [place](Quiz &quiz) { play(quiz, 0, place - 1); });
    }
}

void TestLabelInk::wholeText()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(Box, box);
    QFETCH(Drive, drive);

    if (drive)
        drive(*m_quiz);
    QLabel *label = findLabel(window, name, text);
    QVERIFY2(label, qPrintable(u"no label %1 reads %2"_s.arg(name, text)));

    const QImage shot = rgb(label->grab());
    const QImage whole = drawnWhole(label);
    const QRgb background = label->palette().color(QPalette::Window).rgb();
    // From the copy's pixels to the label's: the text stands at the top-left
    // of each one's contents.
    const int room = roomFor(label);
    const QPoint toLabel = label->contentsRect().topLeft() - QPoint(room, room);
    const QRect area(QPoint(), shot.size());
    int lost = 0;
    QPoint first;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const QPoint pixel = QPoint(x, y) + toLabel;
            const QRgb shown = area.contains(pixel) ? shot.pixel(pixel) : background;
            if (shown != whole.pixel(x, y) && lost++ == 0)
                first = pixel;
        }
    }
    if (lost)
        qWarning() << label->size() << "loses" << lost << "pixels, the first at" << first;
    QCOMPARE(lost, 0);

    // No larger than the text needs either, with the text moved in only as
    // far as its ink reaches above or left of it.
    const QRect ink = inkOf(whole, background).translated(-room, -room);
    QVERIFY(!ink.isEmpty());
    QSize advance = copyOf(label)->sizeHint();
    switch (box) {
    case Box::FollowsText:
        break;
    case Box::ChartLine:
        advance.setHeight(16);
        break;
    case Box::Fixed:
        QCOMPARE(label->contentsRect().topLeft(), QPoint(std::max(0, -ink.left()), std::max(0, -ink.top())));
        return;
    }
    const QRect needed = QRect(QPoint(), advance) | ink;
    QCOMPARE(label->size(), needed.size());
    QCOMPARE(label->contentsRect().topLeft(), -needed.topLeft());
}

QTEST_MAIN(TestLabelInk)
#include "tst_labelink.moc"
