#include "qtsoundservice.h"
#include "systemplatform.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class SoundServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void unplayableFileRingsTheBell_data();
    void unplayableFileRingsTheBell();
    void backendWaitsForTheFirstSound();
    void moduleWaitsForTheFirstSound();
    void missingModuleRingsTheBell();
};

void SoundServiceTest::unplayableFileRingsTheBell_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::addColumn<int>("plays");

    QTest::newRow("missing") << QByteArray() << 1;
    QTest::newRow("missing, twice") << QByteArray() << 2;
    QTest::newRow("not a wave file") << QByteArray("this is no sound\n") << 1;
}

void SoundServiceTest::unplayableFileRingsTheBell()
{
    QFETCH(QByteArray, content);
    QFETCH(int, plays);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("seikai.wav"));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    int rings = 0;
    QtSoundService sound([&rings] { ++rings; });
    for (int play = 1; play <= plays; ++play) {
        sound.play(path);
        QTRY_COMPARE_WITH_TIMEOUT(rings, play, 5000);
    }
}

void SoundServiceTest::backendWaitsForTheFirstSound()
{
    QtSoundService sound([] {});
    QVERIFY(!sound.backendLoaded());
    sound.play(QStringLiteral("/nonexistent/huseikai.wav"));
    QVERIFY(sound.backendLoaded());
}

void SoundServiceTest::moduleWaitsForTheFirstSound()
{
    int rings = 0;
    bool ringsOnCallersThread = true;
    LateBoundSound sound({QStringLiteral("/nonexistent"), QStringLiteral(SOUND_MODULE_FOLDER)},
                         [&] {
                             ++rings;
                             ringsOnCallersThread &= QThread::currentThread() == thread();
                         });
    QVERIFY(!sound.moduleLoaded());
    sound.play(QStringLiteral("/nonexistent/seikai.wav"));
    QTRY_VERIFY(sound.moduleLoaded());
    // The module's own fallback reaches the bell on this thread too.
    QTRY_COMPARE_WITH_TIMEOUT(rings, 1, 5000);
    QVERIFY(ringsOnCallersThread);
}

void SoundServiceTest::missingModuleRingsTheBell()
{
    int rings = 0;
    LateBoundSound sound({QStringLiteral("/nonexistent")}, [&rings] { ++rings; });
    sound.play(QStringLiteral("/nonexistent/seikai.wav"));
    sound.play(QStringLiteral("/nonexistent/huseikai.wav"));
    QTRY_COMPARE(rings, 2);
    QVERIFY(!sound.moduleLoaded());
}

QTEST_MAIN(SoundServiceTest)
#include "tst_soundservice.moc"
