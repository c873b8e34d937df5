#include "pulsesoundservice.h"
#include "soundfixtures.h"
#include "systemplatform.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>

using SoundFixtures::toneFile;
using SoundFixtures::writeFile;

namespace {

enum class Change { Tone, NoSamples, TooManyChannels, Text, Pipe, Remove };

struct Step {
    Change change;
    bool bell;
};

// The streams that the server holds, of anyone.
int serverStreams()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")},
                QIODevice::ReadOnly);
    if (!pactl.waitForFinished() || pactl.exitCode() != 0)
        return -1;
    return int(pactl.readAllStandardOutput().count('\n'));
}

// Played, and played out: the sound had the output and gave it up.
bool playsOut(PulseSoundService &sound, const QString &path)
{
    sound.play(path);
    return sound.playing() && QTest::qWaitFor([&] { return !sound.playing(); }, 5000);
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

// Against a sound server of its own with a null sink: what is heard is judged
// end to end; here, whether a sound rang the bell or had the output.
class SoundFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsTheFileAnew_data();
    void readsTheFileAnew();
    void stalledServerRingsAndRecovers();
    void finishDoesNotWaitForAStalledServer();
    void reconnectsToAServerThatCameBack();

private:
    bool startServer();
    bool stopServer();

    QTemporaryDir m_folder;
    QProcess m_server;
};

void SoundFilesTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The server and this process meet in a runtime folder of their own.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
    qputenv("HOME", QFile::encodeName(m_folder.path()));
    qunsetenv("PULSE_SERVER");
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Gone with this test, however it ends.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QVERIFY2(startServer(), "pulseaudio did not start");
}

void SoundFilesTest::cleanupTestCase()
{
    QVERIFY(stopServer());
}

bool SoundFilesTest::startServer()
{
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--load=module-null-sink sink_name=test"),
                    QStringLiteral("--load=module-native-protocol-unix")});
    if (!m_server.waitForStarted())
        return false;
    const auto serverUp = [] {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")}, QIODevice::ReadOnly);
        return pactl.waitForFinished() && pactl.exitStatus() == QProcess::NormalExit
            && pactl.exitCode() == 0;
    };
    return QTest::qWaitFor(serverUp, 20000);
}

bool SoundFilesTest::stopServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return true;
    ::kill(pid_t(m_server.processId()), SIGCONT);
    m_server.terminate();
    return m_server.waitForFinished(10000);
}

void SoundFilesTest::readsTheFileAnew_data()
{
    QTest::addColumn<QList<Step>>("steps");

    QTest::newRow("removed after it played")
        << QList<Step>{{Change::Tone, false}, {Change::Remove, true}};
    QTest::newRow("missing, then put back")
        << QList<Step>{{Change::Remove, true}, {Change::Tone, false}, {Change::Tone, false}};
    QTest::newRow("unparseable, then put back")
        << QList<Step>{{Change::Text, true}, {Change::Tone, false}};
    QTest::newRow("replaced by an unparseable file, then put back")
        << QList<Step>{{Change::Tone, false}, {Change::Text, true}, {Change::Text, true},
                       {Change::Tone, false}};
    QTest::newRow("no samples")
        << QList<Step>{{Change::Tone, false}, {Change::NoSamples, false}, {Change::Tone, false}};
    QTest::newRow("refused by the server, then put back")
        << QList<Step>{{Change::TooManyChannels, true}, {Change::Tone, false}};
    QTest::newRow("a pipe, then put back")
        << QList<Step>{{Change::Pipe, true}, {Change::Tone, false}};
}

void SoundFilesTest::readsTheFileAnew()
{
    QFETCH(QList<Step>, steps);

    const QString path = m_folder.filePath(QStringLiteral("huseikai.wav"));
    std::atomic<int> rings = 0; // rung on the sound library's thread
    PulseSoundService sound([&rings] { ++rings; });
    for (const Step &step : steps) {
        // Written anew, not into what the last step left: that may be a pipe.
        QFile::remove(path);
        switch (step.change) {
        case Change::Tone:
            QVERIFY(writeFile(path, toneFile()));
            break;
        case Change::NoSamples:
            QVERIFY(writeFile(path, toneFile(0)));
            break;
        case Change::TooManyChannels:
            QVERIFY(writeFile(path, toneFile(100, 64)));
            break;
        case Change::Pipe:
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case Change::Text:
            QVERIFY(writeFile(path, "this is no sound\n"));
            break;
        case Change::Remove:
            QVERIFY(!QFile::exists(path));
            break;
        }
        const int before = rings;
        sound.play(path);
        QCOMPARE(sound.playing(), step.change == Change::Tone);
        // Played out, the sound gives up the output; a sink error would have
        // rung by then.
        QTRY_VERIFY_WITH_TIMEOUT(!sound.playing(), 5000);
        // Long enough for any check on a playing sound that was still due.
        QTest::qWait(100);
        QVERIFY(!sound.playing());
        QCOMPARE(rings.load(), before + int(step.bell));
    }
}

void SoundFilesTest::stalledServerRingsAndRecovers()
{
    const QString path = m_folder.filePath(QStringLiteral("seikai.wav"));
    QVERIFY(writeFile(path, toneFile()));
    std::atomic<int> rings = 0; // rung on the sound library's thread
    PulseSoundService sound([&rings] { ++rings; });
    // Connected first, so that the stall meets a connection that works.
    QVERIFY(playsOut(sound, path));
    QCOMPARE(rings.load(), 0);

    const pid_t server = pid_t(m_server.processId());
    QCOMPARE(::kill(server, SIGSTOP), 0);
    sound.play(path);
    QVERIFY(sound.playing());
    const bool gaveUp = QTest::qWaitFor([&] { return rings == 1; }, 10000);
    const bool released = !sound.playing();
    QCOMPARE(::kill(server, SIGCONT), 0);
    QVERIFY2(gaveUp, "a sound the stalled server never took rang no bell");
    QVERIFY(released);

    // The sound given up does not stand in the way of the next one, nor
    // stays behind on the server.
    QVERIFY(playsOut(sound, path));
    QTest::qWait(100);
    QCOMPARE(rings.load(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(serverStreams(), 0, 5000);
}

void SoundFilesTest::finishDoesNotWaitForAStalledServer()
{
    const QString path = m_folder.filePath(QStringLiteral("seikai.wav"));
    QVERIFY(writeFile(path, toneFile()));
    std::atomic<int> rings = 0;
    LateBoundSound sound({QStringLiteral(SOUND_MODULE_FOLDER)}, [&rings] { ++rings; });
    const pid_t server = pid_t(m_server.processId());
    QCOMPARE(::kill(server, SIGSTOP), 0);
    sound.play(path);
    const bool loaded = QTest::qWaitFor([&] { return sound.moduleLoaded(); }, 5000);
    const bool finished = sound.finish(QDeadlineTimer(5000));
    QCOMPARE(::kill(server, SIGCONT), 0);
    QVERIFY(loaded);
    QVERIFY(finished);
    QCoreApplication::processEvents(); // delivers any bell it posted
    QCOMPARE(rings.load(), 0);
}

void SoundFilesTest::reconnectsToAServerThatCameBack()
{
    const QString path = m_folder.filePath(QStringLiteral("huseikai.wav"));
    QVERIFY(writeFile(path, toneFile()));
    std::atomic<int> rings = 0; // rung on the sound library's thread
    PulseSoundService sound([&rings] { ++rings; });
    QVERIFY(playsOut(sound, path));

    QVERIFY(stopServer());
    for (int away = 1; away <= 2; ++away) {
        sound.play(path);
        QTRY_COMPARE_WITH_TIMEOUT(rings.load(), away, 5000);
        QVERIFY(!sound.playing());
    }

    QVERIFY2(startServer(), "pulseaudio did not start again");
    QVERIFY(playsOut(sound, path));
    QTest::qWait(100);
    QCOMPARE(rings.load(), 2);
}

QTEST_MAIN(SoundFilesTest)
#include "tst_soundfiles.moc"
