// The real generator: values in [0, 1), never 1, however the bits fall, and
// a new sequence for each start.

#include "systemplatform.h"

#include <QTest>

#include <algorithm>
#include <cmath>

class TestRandom : public QObject
{
    Q_OBJECT

private slots:
    void toUnit_data();
    void toUnit();
    void lowBitsIgnored_data();
    void lowBitsIgnored();
    void seededFromClock();
    void drawsInRange();
};

void TestRandom::toUnit_data()
{
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<float>("value");

    QTest::newRow("zero") << quint32(0) << 0.0f;
    QTest::newRow("smallest step") << quint32(0x100) << std::ldexp(1.0f, -24);
    QTest::newRow("half") << quint32(0x80000000) << 0.5f;
    // A float has 24 bits of mantissa: a 32-bit scale would round this to 1.
    QTest::newRow("all ones") << quint32(0xFFFFFFFF) << std::nextafter(1.0f, 0.0f);
}

void TestRandom::toUnit()
{
    QFETCH(quint32, bits);
    QFETCH(float, value);

    const float unit = ClockSeededRandom::toUnit(bits);
    // Exact: QCOMPARE's fuzzy float comparison would let 1 pass for 1 - 2^-24.
    QVERIFY2(unit == value, qPrintable(QString::number(double(unit), 'g', 10)));
    QVERIFY(unit >= 0.0f);
    QVERIFY(unit < 1.0f);
}

void TestRandom::lowBitsIgnored_data()
{
    QTest::addColumn<quint32>("high");
    QTest::newRow("zero") << quint32(0);
    QTest::newRow("smallest step") << quint32(0x100);
    QTest::newRow("middle") << quint32(0x12345600);
    QTest::newRow("top") << quint32(0xFFFFFF00);
}

void TestRandom::lowBitsIgnored()
{
    QFETCH(quint32, high);

    const float unit = ClockSeededRandom::toUnit(high);
    for (quint32 low : {0x01u, 0x80u, 0xFFu})
        QVERIFY2(ClockSeededRandom::toUnit(high | low) == unit, qPrintable(QString::number(low)));
}

void TestRandom::seededFromClock()
{
    ClockSeededRandom first;
    first.seedFromClock();
    QTest::qSleep(5);
    ClockSeededRandom second;
    second.seedFromClock();

    QList<float> a;
    QList<float> b;
    for (int i = 0; i < 10; ++i) {
        a.append(first.next());
        b.append(second.next());
    }
    QVERIFY(a != b);
}

void TestRandom::drawsInRange()
{
    ClockSeededRandom random;
    random.seedFromClock();

    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 4000; ++i) {
        const float value = random.next();
        QVERIFY2(value >= 0.0f && value < 1.0f, qPrintable(QString::number(double(value), 'g', 10)));
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Spread over the whole range: a miss here is a chance of about 1e-17.
    QVERIFY(lowest < 0.01f);
    QVERIFY(highest > 0.99f);
}

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
