/*
 * Plays sounds where none can come out and counts how often the bell callback runs instead. One
 * test drives PulseSoundService directly; the others go through LateBoundSound, which gets a list
 * of folders and loads its module from them on demand. Rings may come late or from another thread,
 * so the counters are atomic and are polled with the QTRY macros. initTestCase has to run before a
 * service is made, as it points PULSE_SERVER at a path where nothing listens.
 */
#include "pulsesoundservice.h"
#include "soundfixtures.h"
#include "systemplatform.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

// Without a sound server: nothing is ever played, so every sound is the bell.
class SoundServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unplayableRingsTheBell_data();
    void unplayableRingsTheBell();
    void moduleWaitsForTheFirstSound();
    void missingModuleRingsTheBell();
    void finishEndsTheSoundThread_data();
    void finishEndsTheSoundThread();

private:
    QTemporaryDir m_folder;
};

using SoundFixtures::toneFile;
using SoundFixtures::writeFile;

void SoundServiceTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // A server named but not there: no output device, and none started for us.
    qputenv("PULSE_SERVER", QFile::encodeName(m_folder.filePath(QStringLiteral("no-server"))));
}

void SoundServiceTest::unplayableRingsTheBell_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::addColumn<int>("plays");

    QTest::newRow("missing") << QByteArray() << 1;
    QTest::newRow("missing, twice") << QByteArray() << 2;
    QTest::newRow("not a wave file") << QByteArray("this is no sound\n") << 1;
    // The second play on the same object shows that a failed sound leaves the service able to
    // handle the next one.
    QTest::newRow("not a wave file, twice") << QByteArray("this is no sound\n") << 2;
    QTest::newRow("no output device") << toneFile() << 1;
    QTest::newRow("no output device, twice") << toneFile() << 2;
}

void SoundServiceTest::unplayableRingsTheBell()
{
    QFETCH(QByteArray, content);
    QFETCH(int, plays);

    const QString path = m_folder.filePath(QStringLiteral("seikai.wav"));
    // The rows share one path, so a file left by an earlier row would turn a missing file into a
    // present one.
    QFile::remove(path);
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));

    std::atomic<int> rings = 0; // rung on the sound library's thread
    PulseSoundService sound([&rings] { ++rings; });
    for (int play = 1; play <= plays; ++play) {
        sound.play(path);
        // Waiting inside the loop ties each ring to its play: after play 2 the count must be 2,
        // not 1 or 3.
        QTRY_COMPARE_WITH_TIMEOUT(rings.load(), play, 5000);
        QVERIFY(!sound.playing());
    }
}

void SoundServiceTest::moduleWaitsForTheFirstSound()
{
    std::atomic<int> rings = 0;
    bool ringsOnCallersThread = true;
    // The first folder does not exist, so the search has to go on to the second.
    LateBoundSound sound({QStringLiteral("/nonexistent"), QStringLiteral(SOUND_MODULE_FOLDER)},
                         [&] {
                             ++rings;
                             // With &= one ring on a wrong thread stays recorded, whatever later
                             // rings do.
                             ringsOnCallersThread &= QThread::currentThread() == thread();
                         });
    QVERIFY(!sound.moduleLoaded());
    sound.play(QStringLiteral("/nonexistent/seikai.wav"));
    QTRY_VERIFY(sound.moduleLoaded());
    // The module's own fallback reaches the bell on this thread too.
    QTRY_COMPARE_WITH_TIMEOUT(rings.load(), 1, 5000);
    QVERIFY(ringsOnCallersThread);
}

void SoundServiceTest::missingModuleRingsTheBell()
{
    std::atomic<int> rings = 0;
    LateBoundSound sound({QStringLiteral("/nonexistent")}, [&rings] { ++rings; });
    sound.play(QStringLiteral("/nonexistent/seikai.wav"));
    sound.play(QStringLiteral("/nonexistent/huseikai.wav"));
    QTRY_COMPARE(rings.load(), 2);
    QVERIFY(!sound.moduleLoaded());
}

void SoundServiceTest::finishEndsTheSoundThread_data()
{
    QTest::addColumn<int>("sounds");

    QTest::newRow("before any sound") << 0;
    QTest::newRow("after a sound") << 1;
    QTest::newRow("with sounds still queued") << 3;
}

void SoundServiceTest::finishEndsTheSoundThread()
{
    QFETCH(int, sounds);

    std::atomic<int> rings = 0;
    LateBoundSound sound({QStringLiteral(SOUND_MODULE_FOLDER)}, [&rings] { ++rings; });
    for (int n = 0; n < sounds; ++n)
        sound.play(m_folder.filePath(QStringLiteral("missing.wav")));
    QVERIFY(sound.finish(QDeadlineTimer(5000)));
    // The sounds asked for before it were still handled.
    QCOMPARE(sound.moduleLoaded(), sounds > 0);
    QTRY_COMPARE(rings.load(), sounds);
    // The deadline has already passed, so this succeeds only if no waiting is left to do.
    QVERIFY(sound.finish(QDeadlineTimer(0)));

    // Nothing plays after it, not even a first sound.
    sound.play(m_folder.filePath(QStringLiteral("missing.wav")));
    QVERIFY(sound.finish(QDeadlineTimer(0)));
    // A ring that must not come cannot be polled for, so a late one gets 100 ms of running events
    // to show up.
    QTest::qWait(100);
    QCOMPARE(sound.moduleLoaded(), sounds > 0);
    QCOMPARE(rings.load(), sounds);
}

QTEST_MAIN(SoundServiceTest)
#include "tst_soundservice.moc"
