// The kana catalogue: the readings the learner must type, exactly.

#include "quizfixture.h"

#include "kana.h"

// The catalogue is checked from two sides: against a separate reference list, number by number,
// and against rules on length, character range and normal form that do not use that list. An error
// shared by both lists can therefore still be caught.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void spotReadings_data();
    void spotReadings();
    void everyReading();
    void readingForm();
    void confusablesDiffer_data();
    void confusablesDiffer();
    void smallAndPrecomposed();
};

void TestCatalogue::spotReadings_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reading");

    // The rows sit on the borders of the blocks, 1 to 46 plain, 47 to 71 voiced and semi-voiced,
    // 72 to 107 contracted, where a missing or doubled entry would shift the readings.
    QTest::newRow("first plain") << 1 << QStringLiteral("あ");
    QTest::newRow("last plain") << 46 << QStringLiteral("ん");
    QTest::newRow("first voiced") << 47 << QStringLiteral("が");
    QTest::newRow("last semi-voiced") << 71 << QStringLiteral("ぽ");
    QTest::newRow("first contracted") << 72 << QStringLiteral("きゃ");
    QTest::newRow("last") << 107 << QStringLiteral("ぴょ");
}

void TestCatalogue::spotReadings()
{
    QFETCH(int, number);
    QFETCH(QString, reading);
    QCOMPARE(Kana::reading(number).toString(), reading);
}

void TestCatalogue::everyReading()
{
    // Both sizes are checked before the loop, so an extra entry past 107 cannot go unnoticed.
    // Numbers count from 1, not 0.
    QCOMPARE(Reference::readings().size(), 107);
    QCOMPARE(int(Kana::Readings.size()), 107);
    for (int n = 1; n <= 107; ++n)
        QCOMPARE(Kana::reading(n).toString(), Reference::reading(n));
}

void TestCatalogue::readingForm()
{
    for (int n = 1; n <= 107; ++n) {
        const QString text = Kana::reading(n).toString();
        // A kana with its voicing is one code unit, as が at 47, while a contracted one is two, as
        // きゃ at 72.
        QCOMPARE(text.size(), n <= 71 ? 1 : 2);
        for (QChar c : text) {
            // Precomposed hiragana only: no combining voicing marks.
            QVERIFY2(c.unicode() >= 0x3041 && c.unicode() <= 0x3096,
                     qPrintable(QStringLiteral("%1: U+%2").arg(n).arg(c.unicode(), 4, 16)));
        }
        QCOMPARE(text.normalized(QString::NormalizationForm_C), text);
    }
}

void TestCatalogue::confusablesDiffer_data()
{
    QTest::addColumn<int>("one");
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("oneReading");
    QTest::addColumn<QString>("otherReading");

    QTest::newRow("ぢ/じ") << 58 << 53 << QStringLiteral("ぢ") << QStringLiteral("じ");
    QTest::newRow("づ/ず") << 59 << 54 << QStringLiteral("づ") << QStringLiteral("ず");
    QTest::newRow("を/お") << 45 << 5 << QStringLiteral("を") << QStringLiteral("お");
    QTest::newRow("ぢゃ/じゃ") << 99 << 96 << QStringLiteral("ぢゃ") << QStringLiteral("じゃ");
}

void TestCatalogue::confusablesDiffer()
{
    QFETCH(int, one);
    QFETCH(int, other);
    QFETCH(QString, oneReading);
    QFETCH(QString, otherReading);

    // Each spelling is checked first, since two wrong readings could also differ from each other.
    QCOMPARE(Kana::reading(one).toString(), oneReading);
    QCOMPARE(Kana::reading(other).toString(), otherReading);
    QVERIFY(Kana::reading(one) != Kana::reading(other));
}

void TestCatalogue::smallAndPrecomposed()
{
    // Code points are used here because the small and full-size forms are easily confused when
    // read in the source.
    const QString kya = Kana::reading(72).toString();
    QCOMPARE(kya.at(1), QChar(0x3083)); // small ゃ
    QVERIFY(kya != QStringLiteral("き") + QChar(0x3084)); // full-size や

    const QString ga = Kana::reading(47).toString();
    QCOMPARE(ga, QString(QChar(0x304C)));
    QVERIFY(ga != QStringLiteral("か") + QChar(0x3099));
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
