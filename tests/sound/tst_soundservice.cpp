#include "qtsoundservice.h"
#include "systemplatform.h"

#include <QTemporaryDir>
#include <QTest>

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
    LateBoundSound sound({QStringLiteral("/nonexistent"), QStringLiteral(SOUND_MODULE_FOLDER)});
    QVERIFY(!sound.moduleLoaded());
    sound.play(QStringLiteral("/nonexistent/seikai.wav"));
    QVERIFY(sound.moduleLoaded());
}

void SoundServiceTest::missingModuleRingsTheBell()
{
    int rings = 0;
    LateBoundSound sound({QStringLiteral("/nonexistent")}, [&rings] { ++rings; });
    sound.play(QStringLiteral("/nonexistent/seikai.wav"));
    sound.play(QStringLiteral("/nonexistent/huseikai.wav"));
    QVERIFY(!sound.moduleLoaded());
    QCOMPARE(rings, 2);
}

QTEST_MAIN(SoundServiceTest)
#include "tst_soundservice.moc"
