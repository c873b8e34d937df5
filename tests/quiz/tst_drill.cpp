// A drill from the study menu to its score: the draw of the ten questions,
// the cell or cells each question shows, the counter and the end.

#include "quizfixture.h"

#include <cmath>
#include <random>

namespace {

const QString ChooseMode = QStringLiteral("学習する内容を選択してください。");
const QString TypeReading = QStringLiteral("点字の読み方をテキストボックスに入力してください。");

// Stands for the top of a random source that yields values from 0 up to but not including 1. Times
// a span of 5 it stays just under 5, so the floor is 4 and the last number is drawn.
const float LargestBelowOne = std::nextafter(1.0f, 0.0f);

// Decomposition splits a precomposed kana into base and mark: が becomes か and U+3099, ぽ becomes ほ
// and U+309A. The mark can then be found as a character of its own.
bool hasMark(const QString &reading, char16_t mark)
{
    return reading.normalized(QString::NormalizationForm_D).contains(QChar(mark));
}

// The prefix cell follows from how the reading is written: a voicing mark,
// a semi-voicing mark, a small kana, or both.
int prefixIndex(int number)
{
    // The result is a zero-based cell index. が gives 46, ぽ 47, きゃ 48, ぎゃ 49 and ぴょ 50.
    const QString reading = Reference::reading(number);
    const bool voiced = hasMark(reading, 0x3099);
    const bool semiVoiced = hasMark(reading, 0x309A);
    // A single kana without a voicing mark is taken to be semi-voiced, so the function holds only
    // for numbers from 47 up. A plain kana such as あ would also get 47.
    if (reading.size() == 1)
        return voiced ? 46 : 47;
    if (voiced)
        return 49;
    return semiVoiced ? 50 : 48;
}

// The base cell: the kana without its voicing; for a contracted kana the
// plain kana of the same row whose vowel is that of the small kana.
int baseIndex(int number)
{
    const QString reading = Reference::reading(number);
    // The inner left(1) drops the small kana, and the outer one drops the mark that decomposition
    // split off: ぎゃ becomes ぎ, then き with its mark, then き.
    const QString head = reading.left(1).normalized(QString::NormalizationForm_D).left(1);
    const int plain = Reference::numberOf(head);
    // Numbers count from 1 and cells from 0. For が the head is か, number 6, so the cell is 5.
    if (reading.size() == 1)
        return plain - 1;
    // head is of the い column: the あ column stands one before it, the う
    // column one after and the お column three after.
    const int column = int(QStringLiteral("ゃゅょ").indexOf(reading.at(1)));
    // For きゃ, き is number 7 and the column 0, giving cell 5, that of か. For ぴょ, ひ is number 27 and
    // the column 2, giving 27 - 2 + 4 = 29, the cell of ほ.
    return plain - 2 + 2 * column;
}

// A second model of the draw, against which the window's own result is compared. It returns fewer
// than ten numbers if the values run out first.
QList<int> withoutRepeats(const Reference::Mode &mode, const QList<float> &values)
{
    QList<int> drawn;
    for (float r : values) {
        // The value is scaled to the span and rounded down: with a size of 5, 0.5 gives 2.5 and so
        // the third number of the mode.
        const int n = mode.first + int(std::floor(double(r) * mode.size));
        // Only the number just before counts as a repeat, so 1, 2, 1 is kept while 1, 1, 2 becomes
        // 1, 2.
        if (drawn.isEmpty() || drawn.last() != n)
            drawn.append(n);
        if (drawn.size() == 10)
            break;
    }
    return drawn;
}

bool shownAlone(const Quiz &quiz, bool twoCells)
{
    // isHidden() reads the label's own flag. isVisible() would be false for all three labels here,
    // because most of these tests do not show the window.
    return quiz.label(QStringLiteral("imgPiece0"))->isHidden() == twoCells
        && quiz.label(QStringLiteral("imgPiece1"))->isHidden() == !twoCells
        && quiz.label(QStringLiteral("imgPiece2"))->isHidden() == !twoCells;
}

} // namespace

// Each test scripts the random values, picks a mode from the study menu, and then reads the drill
// back through the labels, the cell pictures and the verdicts. The expected values come from
// Reference and the helpers above.
class TestDrill : public QObject
{
    Q_OBJECT

private slots:
    void drawEnds_data();
    void drawEnds();
    void repeatsRedrawn_data();
    void repeatsRedrawn();
    void drawStaysInSpan_data();
    void drawStaysInSpan();
    void newDrillMayRepeatLastNumber();

    void questionCells_data();
    void questionCells();
    void displaySwitch_data();
    void displaySwitch();

    void counterAndScore_data();
    void counterAndScore();
    void modeMidDrill();
    void modeAfterEnd();
};

void TestDrill::drawEnds_data()
{
    QTest::addColumn<int>("index");
    for (int index = 1; index <= 19; ++index)
        QTest::addRow("%d %s", index, qPrintable(Reference::mode(index).caption)) << index;
}

void TestDrill::drawEnds()
{
    QFETCH(int, index);
    const Reference::Mode &mode = Reference::mode(index);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    // Two values are enough for ten questions because the script starts over when it is used up.
    // They alternate between the two ends of the span, so no draw is refused as a repeat.
    quiz.fake.randomValues = {0.0f, LargestBelowOne};
    quiz.chooseMode(index);

    const int first = mode.first;
    const int last = mode.first + mode.size - 1;
    QCOMPARE(quiz.drawnNumbers(),
             (QList<int>{first, last, first, last, first, last, first, last, first, last}));
}

void TestDrill::repeatsRedrawn_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("scripted");
    QTest::addColumn<QList<int>>("drawn");

    // Fifteen values are scripted and five of them repeat the number before, which leaves ten. The
    // 1 that comes back after 3 is kept, as only neighbours are compared.
    QTest::newRow("あ行") << 1 << QList<int>{1, 1, 2, 3, 3, 3, 1, 2, 2, 4, 5, 5, 1, 4, 5}
                        << QList<int>{1, 2, 3, 1, 2, 4, 5, 1, 4, 5};
    QTest::newRow("や行") << 8 << QList<int>{36, 36, 36, 37, 36, 38, 38, 37, 37, 36, 38, 36, 37, 37, 38}
                        << QList<int>{36, 37, 36, 38, 37, 36, 38, 36, 37, 38};
    QTest::newRow("拗半濁音") << 18 << QList<int>{107, 107, 105, 105, 106, 105, 106, 107, 107, 105, 107, 106, 107}
                          << QList<int>{107, 105, 106, 105, 106, 107, 105, 107, 106, 107};
}

void TestDrill::repeatsRedrawn()
{
    QFETCH(int, index);
    QFETCH(QList<int>, scripted);
    QFETCH(QList<int>, drawn);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    quiz.start(index, scripted);
    // Each refused repeat costs one value; the last value fills slot 10.
    QCOMPARE(quiz.fake.randomIndex, int(scripted.size()));
    QCOMPARE(quiz.drawnNumbers(), drawn);
}

void TestDrill::drawStaysInSpan_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<float>>("values");

    // The fixed seed gives the same table on each run. One engine serves all modes in turn, so a
    // change to an early row also changes the values of the rows after it.
    std::mt19937 engine(20240601);
    for (int index = 1; index <= 19; ++index) {
        QList<float> values;
        // A hundred values for ten places leave ample room for refused repeats.
        for (int i = 0; i < 100; ++i)
            values.append(float(engine() >> 8) * 0x1p-24f);
        QTest::addRow("%d %s", index, qPrintable(Reference::mode(index).caption)) << index << values;
    }
}

void TestDrill::drawStaysInSpan()
{
    QFETCH(int, index);
    QFETCH(QList<float>, values);
    const Reference::Mode &mode = Reference::mode(index);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    quiz.fake.randomValues = values;
    quiz.chooseMode(index);

    const QList<int> drawn = quiz.drawnNumbers();
    QCOMPARE(drawn.size(), 10);
    for (int place = 0; place < 10; ++place) {
        QVERIFY2(drawn[place] >= mode.first && drawn[place] < mode.first + mode.size,
                 qPrintable(QStringLiteral("place %1 drew %2").arg(place + 1).arg(drawn[place])));
        if (place > 0)
            QVERIFY(drawn[place] != drawn[place - 1]);
    }
    // The loop above states the rules, while this line also fixes which values were taken and
    // which were passed over.
    QCOMPARE(drawn, withoutRepeats(mode, values));
}

void TestDrill::newDrillMayRepeatLastNumber()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    // Five numbers are gone through twice, so the tenth question is 5. The next drill opens with 5
    // as well, and this must not be refused: the comparison with the previous number starts afresh
    // with each drill.
    quiz.start(1, {1, 2, 3, 4, 5});
    QCOMPARE(quiz.drawnNumbers().last(), 5);

    quiz.start(1, {5, 4});
    QCOMPARE(quiz.drawnNumbers().first(), 5);
}

void TestDrill::questionCells_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("number");

    // The pairs are mode and number. The numbers gather where the cells change: 46 and 47 between
    // one cell and two, 66 and 67 between voiced and semi-voiced, 92 and 93, and 104 and 105
    // between the prefixes of contracted kana.
    const QList<std::pair<int, int>> rows{
        {1, 1},   {1, 3},   {10, 46}, {11, 20}, {12, 34}, {13, 46},
        {14, 47}, {14, 66}, {15, 67}, {15, 71}, {16, 72}, {16, 73},
        {16, 91}, {16, 92}, {17, 93}, {17, 99}, {17, 100}, {17, 104},
        {18, 105}, {18, 107}, {19, 62}, {19, 84}, {19, 102}, {19, 107},
    };
    for (auto [index, number] : rows) {
        QTest::addRow("%d %s", number, qPrintable(Reference::reading(number)))
            << index << number;
    }
}

void TestDrill::questionCells()
{
    QFETCH(int, index);
    QFETCH(int, number);
    const Reference::Mode &mode = Reference::mode(index);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    // The script needs a second number that differs from the first, or the draw would refuse it
    // for ever.
    const int other = number == mode.first ? mode.first + 1 : mode.first;
    quiz.start(index, {number, other});

    QCOMPARE(quiz.counter(), QStringLiteral("第 1 問"));
    // Numbers up to 46 take one cell, and the later ones a prefix cell and a base cell.
    if (number <= 46) {
        QVERIFY(shownAlone(quiz, false));
        const QImage shown = quiz.picture(QStringLiteral("imgPiece0"));
        QCOMPARE(shown, quizCell(Reference::bankCell(number - 1)));
        // The picture is compared twice, with the cell cut from the reference bank and with the
        // window's own source label, so that a fault in either the choice of cell or its image
        // shows up.
        QCOMPARE(shown, quiz.picture(QStringLiteral("imgTenzi%1").arg(number - 1)));
    } else {
        QVERIFY(shownAlone(quiz, true));
        const int prefix = prefixIndex(number);
        const int base = baseIndex(number);
        const QImage shownPrefix = quiz.picture(QStringLiteral("imgPiece1"));
        const QImage shownBase = quiz.picture(QStringLiteral("imgPiece2"));
        QCOMPARE(shownPrefix, quizCell(Reference::bankCell(prefix)));
        QCOMPARE(shownPrefix, quiz.picture(QStringLiteral("imgTenzi%1").arg(prefix)));
        QCOMPARE(shownBase, quizCell(Reference::bankCell(base)));
        QCOMPARE(shownBase, quiz.picture(QStringLiteral("imgTenzi%1").arg(base)));
    }

    // An empty answer is wrong, which makes the verdict reveal the reading. This ties the cells on
    // display to the number that is being judged.
    quiz.answer(QString());
    QCOMPARE(quiz.revealedReading(), Reference::reading(number));
}

void TestDrill::displaySwitch_data()
{
    QTest::addColumn<int>("firstMode");
    QTest::addColumn<int>("secondMode");

    QTest::newRow("one cell, then two") << 1 << 14;
    QTest::newRow("two cells, then one") << 19 << 13;
    QTest::newRow("two cells, then two") << 16 << 18;
}

void TestDrill::displaySwitch()
{
    QFETCH(int, firstMode);
    QFETCH(int, secondMode);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    // Both drills run in one window, and the second starts while the first is unfinished. Labels
    // hidden or shown by the first must be set right again by the second.
    for (int index : {firstMode, secondMode}) {
        const Reference::Mode &mode = Reference::mode(index);
        quiz.start(index, {mode.first + 1, mode.first});
        QVERIFY(shownAlone(quiz, mode.twoCells));
        const QImage first = mode.twoCells ? quiz.picture(QStringLiteral("imgPiece2"))
                                           : quiz.picture(QStringLiteral("imgPiece0"));
        // The first question is mode.first + 1. Cells count from 0, so its single cell has the
        // index mode.first: in a mode that starts at 1, number 2 shows cell 1.
        const int cell = mode.twoCells ? baseIndex(mode.first + 1) : mode.first;
        QCOMPARE(first, quizCell(Reference::bankCell(cell)));
        // The display stays the same for every question of the drill.
        quiz.answer(QString());
        QVERIFY(shownAlone(quiz, mode.twoCells));
    }
}

void TestDrill::counterAndScore_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("numbers"); // the scripted draw, repeated
    QTest::addColumn<QList<bool>>("right");
    QTest::addColumn<QString>("score");

    const QList<int> plain{1, 2, 3, 4, 5};
    const QList<int> twoCell{105, 106, 107};
    // Round brackets ask for ten copies of one value; braces would list the elements.
    const QList<bool> none(10, false);
    const QList<bool> all(10, true);
    const QList<bool> seven{true, false, true, true, false, true, true, false, true, true};

    QTest::newRow("one cell, none right") << 1 << plain << none << QStringLiteral("0点");
    QTest::newRow("one cell, seven right") << 1 << plain << seven << QStringLiteral("70点");
    QTest::newRow("one cell, all right") << 1 << plain << all << QStringLiteral("100点");
    QTest::newRow("two cells, seven right") << 18 << twoCell << seven << QStringLiteral("70点");
    QTest::newRow("two cells, all right") << 18 << twoCell << all << QStringLiteral("100点");
}

void TestDrill::counterAndScore()
{
    QFETCH(int, index);
    QFETCH(QList<int>, numbers);
    QFETCH(QList<bool>, right);
    QFETCH(QString, score);
    const Reference::Mode &mode = Reference::mode(index);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    quiz.start(index, numbers);
    QCOMPARE(quiz.modeLabel(), mode.caption);

    int rightSoFar = 0;
    // The score has to stay empty up to and including the tenth question, and appear only with its
    // answer.
    for (int place = 1; place <= 10; ++place) {
        QCOMPARE(quiz.counter(), QStringLiteral("第 %1 問").arg(place));
        QVERIFY(quiz.score().isEmpty());
        QCOMPARE(quiz.instruction(), TypeReading);
        // The scripted numbers start over when they run out: with five of them place 6 uses index
        // 0 again, and with three of them place 10 does.
        const QString reading = Reference::reading(numbers[(place - 1) % numbers.size()]);
        // The long-vowel mark is no reading in the catalogue, so it is a wrong answer that is not
        // empty.
        quiz.answer(right[place - 1] ? reading : QStringLiteral("ー"));
        rightSoFar += right[place - 1];
        QCOMPARE(quiz.tally(), QStringLiteral("正解数 %1/%2").arg(rightSoFar).arg(place));
    }

    const int tenth = numbers[9 % numbers.size()];
    QCOMPARE(quiz.score(), score);
    // The counter stays at 10 after the last answer and does not move on to an eleventh question.
    QCOMPARE(quiz.counter(), QStringLiteral("第 10 問"));
    QCOMPARE(quiz.instruction(), ChooseMode);
    QCOMPARE(quiz.modeLabel(), mode.caption);
    const QString lastVerdict = right[9] ? QStringLiteral("正解でした。")
                                         : QStringLiteral("正解は「%1」でした。").arg(Reference::reading(tenth));
    QCOMPARE(quiz.verdict(), lastVerdict);
    // The cells of the tenth question stay on display, so the learner can compare them with the
    // last verdict.
    QVERIFY(shownAlone(quiz, mode.twoCells));
    if (mode.twoCells) {
        QCOMPARE(quiz.picture(QStringLiteral("imgPiece1")), quizCell(Reference::bankCell(prefixIndex(tenth))));
        QCOMPARE(quiz.picture(QStringLiteral("imgPiece2")), quizCell(Reference::bankCell(baseIndex(tenth))));
    } else {
        QCOMPARE(quiz.picture(QStringLiteral("imgPiece0")), quizCell(Reference::bankCell(tenth - 1)));
    }

    // The drill is over: further answers change nothing.
    const QString tally = quiz.tally();
    // The sound goes on only now, so that an answer still being judged after the end would also
    // show up in playedSounds.
    quiz.soundOn();
    quiz.answer(Reference::reading(tenth));
    quiz.cmdGo()->click();
    // The text is still in the box, whereas a judged answer would have cleared it.
    QCOMPARE(quiz.txtMain()->text(), Reference::reading(tenth));
    QCOMPARE(quiz.tally(), tally);
    QCOMPARE(quiz.verdict(), lastVerdict);
    QCOMPARE(quiz.score(), score);
    QCOMPARE(quiz.counter(), QStringLiteral("第 10 問"));
    QVERIFY(quiz.fake.playedSounds.isEmpty());
}

void TestDrill::modeMidDrill()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    quiz.start(1, {1, 2, 3});
    quiz.answer(QStringLiteral("あ"));
    quiz.answer(QString());
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 1/2"));
    QVERIFY(!quiz.verdict().isEmpty());
    // Text typed but not yet entered must survive the change of mode, while the verdict and the
    // tally are reset.
    quiz.txtMain()->setText(QStringLiteral("ん"));

    quiz.start(16, {72, 73});
    QCOMPARE(quiz.modeLabel(), QStringLiteral("拗音"));
    QVERIFY(quiz.verdict().isEmpty());
    QVERIFY(quiz.score().isEmpty());
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 0/0"));
    QCOMPARE(quiz.instruction(), TypeReading);
    QCOMPARE(quiz.counter(), QStringLiteral("第 1 問"));
    QCOMPARE(quiz.txtMain()->text(), QStringLiteral("ん"));

    // The new drill counts from its own first question.
    quiz.answer(QStringLiteral("きゃ"));
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 1/1"));
    QCOMPARE(quiz.counter(), QStringLiteral("第 2 問"));
}

void TestDrill::modeAfterEnd()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    quiz.start(10, {44, 45, 46});
    // Called here for its effect: reading the drawn numbers answers all ten questions wrongly and
    // so ends the drill, as the score of 0 below shows.
    quiz.drawnNumbers();
    QCOMPARE(quiz.score(), QStringLiteral("0点"));
    QCOMPARE(quiz.instruction(), ChooseMode);

    quiz.start(10, {46, 44});
    QVERIFY(quiz.score().isEmpty());
    QCOMPARE(quiz.instruction(), TypeReading);
    QCOMPARE(quiz.counter(), QStringLiteral("第 1 問"));
    // Number 46 has cell 45, since cells count from 0.
    QCOMPARE(quiz.picture(QStringLiteral("imgPiece0")), quizCell(Reference::bankCell(45)));
    quiz.answer(QStringLiteral("ん"));
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 1/1"));
}

QTEST_MAIN(TestDrill)
#include "tst_drill.moc"
