// Judging the typed reading: exact comparison, the verdict, the tally and
// the sound effects behind the sound switch.

#include "quizfixture.h"

namespace {

// Both check marks travel as one value, so a single comparison also catches the two faulty states,
// both checked and neither checked.
struct Marks {
    bool on;
    bool off;
    bool operator==(const Marks &) const = default;
};

// The menu items are looked up by their full caption, ampersand included, so a changed caption
// breaks this lookup too.
Marks marks(const Quiz &quiz)
{
    return {quiz.action(QStringLiteral("ON(&Y)"))->isChecked(),
            quiz.action(QStringLiteral("OFF(&N)"))->isChecked()};
}

// QTest finds this overload through the argument type when a comparison fails, and frees the
// result with delete[], hence qstrdup. Equal flags print as "both the same", whether both are set
// or both clear.
char *toString(const Marks &m)
{
    return qstrdup(m.on == m.off ? "both the same" : m.on ? "ON" : "OFF");
}

const Marks SoundOn{true, false};
const Marks SoundOff{false, true};

} // namespace

// Every test builds its own Quiz, so neither the sound switch nor the tally carries over from one
// row to the next. A slot ending in _data is not run as a test itself: it fills the table for the
// slot of the same name.
class TestAnswer : public QObject
{
    Q_OBJECT

private slots:
    void judged_data();
    void judged();
    void soundPath_data();
    void soundPath();
    void switchMidDrill();
};

void TestAnswer::judged_data()
{
    // The column names and types have to match the QFETCH lines in judged() exactly. The number
    // must also lie in the span of the mode given by index, or it could not be drawn.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");

    QTest::newRow("right") << 1 << 1 << QStringLiteral("あ") << true;
    QTest::newRow("another kana") << 1 << 1 << QStringLiteral("い") << false;
    // An empty answer is judged as wrong and not ignored: the tally is expected to reach 0/1.
    QTest::newRow("empty") << 1 << 1 << QString() << false;
    QTest::newRow("katakana") << 1 << 1 << QStringLiteral("ア") << false;
    QTest::newRow("half-width") << 1 << 1 << QStringLiteral("ｱ") << false;
    QTest::newRow("space before") << 1 << 1 << QStringLiteral(" あ") << false;
    QTest::newRow("space after") << 1 << 1 << QStringLiteral("あ ") << false;
    QTest::newRow("ideographic space after") << 1 << 1 << QStringLiteral("あ　") << false;
    QTest::newRow("contracted right") << 16 << 72 << QStringLiteral("きゃ") << true;
    // The two spellings differ by one code point only, small ゃ being U+3083 and full-size や
    // U+3084.
    QTest::newRow("full-size や") << 16 << 72 << QStringLiteral("きや") << false;
    QTest::newRow("full-size ゅ") << 16 << 91 << QStringLiteral("りゆ") << false;
    QTest::newRow("contracted katakana") << 16 << 72 << QStringLiteral("キャ") << false;
    QTest::newRow("voiced right") << 14 << 47 << QStringLiteral("が") << true;
    // か followed by U+3099 looks like が on screen but is two code units against one. The row pins
    // down that answers are not normalised before they are compared.
    QTest::newRow("voicing mark apart") << 14 << 47 << QStringLiteral("か") + QChar(0x3099) << false;
    QTest::newRow("ぢ right") << 14 << 58 << QStringLiteral("ぢ") << true;
    // じ and ぢ sound alike in modern speech, so this row and those after it show that the spelling
    // counts, not the sound.
    QTest::newRow("じ for ぢ") << 14 << 58 << QStringLiteral("じ") << false;
    QTest::newRow("ず for づ") << 14 << 59 << QStringLiteral("ず") << false;
    QTest::newRow("お for を") << 10 << 45 << QStringLiteral("お") << false;
    QTest::newRow("じゃ for ぢゃ") << 17 << 99 << QStringLiteral("じゃ") << false;
    QTest::newRow("last right") << 18 << 107 << QStringLiteral("ぴょ") << true;
}

void TestAnswer::judged()
{
    QFETCH(int, index);
    QFETCH(int, number);
    QFETCH(QString, typed);
    QFETCH(bool, right);
    const Reference::Mode &mode = Reference::mode(index);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    // The draw refuses the same number twice in a row, so the script needs a second, different
    // one. It is the first number of the mode, or the one after it when the first is itself under
    // test.
    quiz.start(index, {number, number == mode.first ? mode.first + 1 : mode.first});
    quiz.answer(typed);

    // Only a wrong answer names the reading, so the expected text is built from the reference list
    // and not from what was typed.
    const QString verdict = right
        ? QStringLiteral("正解でした。")
        : QStringLiteral("正解は「") + Reference::reading(number) + QStringLiteral("」でした。");
    QCOMPARE(quiz.verdict(), verdict);
    QCOMPARE(quiz.tally(), right ? QStringLiteral("正解数 1/1") : QStringLiteral("正解数 0/1"));
    QVERIFY(quiz.txtMain()->text().isEmpty());
    QCOMPARE(quiz.counter(), QStringLiteral("第 2 問"));
    // The sound switch is off in a new window, so neither verdict may play anything.
    QVERIFY(quiz.fake.playedSounds.isEmpty());
}

void TestAnswer::soundPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("path");

    QTest::newRow("right") << QStringLiteral("/opt/ruvola") << true
                           << QStringLiteral("/opt/ruvola/seikai.wav");
    QTest::newRow("wrong") << QStringLiteral("/opt/ruvola") << false
                           << QStringLiteral("/opt/ruvola/huseikai.wav");
    // The root folder already ends in a slash, so joining must not give "//seikai.wav".
    QTest::newRow("root, right") << QStringLiteral("/") << true << QStringLiteral("/seikai.wav");
    QTest::newRow("root, wrong") << QStringLiteral("/") << false << QStringLiteral("/huseikai.wav");
    QTest::newRow("folder name not ASCII") << QStringLiteral("/home/学習") << true
                                           << QStringLiteral("/home/学習/seikai.wav");
}

void TestAnswer::soundPath()
{
    QFETCH(QString, folder);
    QFETCH(bool, right);
    QFETCH(QString, path);

    Quiz quiz;
    quiz.fake.folder = folder;
    QVERIFY(quiz.w.Form_Load());
    // Switched on before any drill: it holds from the first answer.
    quiz.soundOn();
    quiz.start(1, {2, 3});
    // Numbers 2 and 3 read い and う. Giving them in that order makes both answers right, and
    // swapping them makes both wrong, so one path is expected twice.
    quiz.answer(right ? QStringLiteral("い") : QStringLiteral("う"));
    QCOMPARE(quiz.fake.playedSounds, QStringList{path});

    // Another answer plays again; nothing is kept from the first.
    quiz.answer(right ? QStringLiteral("う") : QStringLiteral("い"));
    // The extra parentheses keep the comma inside the braces from splitting the macro argument.
    QCOMPARE(quiz.fake.playedSounds, (QStringList{path, path}));
}

void TestAnswer::switchMidDrill()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QCOMPARE(marks(quiz), SoundOff);
    // The two numbers alternate through the drill as あ, い, あ, い, あ. The five answers below are あ,
    // あ, あ, い, あ, so only the second is wrong, which gives the closing 4/5.
    quiz.start(1, {1, 2});

    quiz.answer(QStringLiteral("あ"));
    QVERIFY(quiz.fake.playedSounds.isEmpty());
    // The folder is asked for a sound only, and anew for each.
    QCOMPARE(quiz.fake.folderReads, 0);

    quiz.soundOn();
    QCOMPARE(marks(quiz), SoundOn);
    // Switching touches nothing of the drill.
    QCOMPARE(quiz.counter(), QStringLiteral("第 2 問"));
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 1/1"));
    QCOMPARE(quiz.verdict(), QStringLiteral("正解でした。"));

    quiz.answer(QStringLiteral("あ"));
    QCOMPARE(quiz.fake.playedSounds, QStringList{QStringLiteral("/opt/ruvola/huseikai.wav")});
    QCOMPARE(quiz.fake.folderReads, 1);

    // Choosing the checked item again must leave it checked, not toggle it off.
    quiz.soundOn(); // already on
    QCOMPARE(marks(quiz), SoundOn);
    quiz.answer(QStringLiteral("あ"));
    QCOMPARE(quiz.fake.playedSounds.size(), 2);
    QCOMPARE(quiz.fake.playedSounds.last(), QStringLiteral("/opt/ruvola/seikai.wav"));
    QCOMPARE(quiz.fake.folderReads, 2);

    quiz.soundOff();
    QCOMPARE(marks(quiz), SoundOff);
    quiz.answer(QStringLiteral("い"));
    quiz.soundOff(); // already off
    QCOMPARE(marks(quiz), SoundOff);
    quiz.answer(QStringLiteral("あ"));
    // Two sounds came from the two answers given while the switch was on; the last two answers add
    // neither a sound nor a folder read.
    QCOMPARE(quiz.fake.playedSounds.size(), 2);
    QCOMPARE(quiz.fake.folderReads, 2);
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 4/5"));
}

// The macro supplies main() with the application object that widgets need. The moc file is
// included below it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAnswer)
#include "tst_answer.moc"
