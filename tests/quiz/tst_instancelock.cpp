// The single-instance lock: one holder at a time, and nothing left behind by
// a copy that is gone blocks the next start.

#include "systemplatform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void oneHolderAtATime();
    void staleFileDoesNotBlock();
};

void TestInstanceLock::oneHolderAtATime()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ruvola.lock"));

    auto first = std::make_unique<RuntimeLockGuard>(path);
    QVERIFY(!first->anotherInstanceRunning());
    {
        RuntimeLockGuard second(path);
        QVERIFY(second.anotherInstanceRunning());
    }
    // A refused copy that lives on holds nothing once the holder is gone.
    RuntimeLockGuard third(path);
    QVERIFY(third.anotherInstanceRunning());

    first.reset();
    RuntimeLockGuard fourth(path);
    QVERIFY(!fourth.anotherInstanceRunning());
    RuntimeLockGuard fifth(path);
    QVERIFY(fifth.anotherInstanceRunning());
}

void TestInstanceLock::staleFileDoesNotBlock()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ruvola.lock"));
    {
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("4242\n");
    }

    RuntimeLockGuard guard(path);
    QVERIFY(!guard.anotherInstanceRunning());
    RuntimeLockGuard other(path);
    QVERIFY(other.anotherInstanceRunning());
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
