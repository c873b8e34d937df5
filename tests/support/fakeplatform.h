/*
 * Answers for the desktop from values a test sets, and records what was asked of it. The parts
 * made by platform() hold references to one FakePlatform, so changes to it take effect at once,
 * and it must outlive them and stay at the same address.
 */
#pragma once

#include "platform.h"

#include <QList>
#include <QString>
#include <QStringList>

// Stand-ins for the desktop, for driving frmMain in-process. The test keeps
// the FakePlatform; frmMain gets a Platform whose parts report back to it.
struct FakePlatform {
    bool otherCopyRunning = false;
    int seedings = 0;
    QList<float> randomValues; // handed out in order, then from the start again
    int randomIndex = 0;
    QString folder = QStringLiteral("/opt/ruvola");
    int folderReads = 0;
    QStringList playedSounds;

    Platform platform();
};

namespace FakeParts {

class Instance : public InstanceGuard
{
public:
    explicit Instance(FakePlatform &fake) : m_fake(fake) {}
    bool anotherInstanceRunning() override { return m_fake.otherCopyRunning; }

private:
    FakePlatform &m_fake;
};

class Random : public RandomSource
{
public:
    explicit Random(FakePlatform &fake) : m_fake(fake) {}
    void seedFromClock() override { ++m_fake.seedings; }
    float next() override
    {
        if (m_fake.randomValues.isEmpty())
            return 0.0f;
        // The index only grows and is wrapped here: with 3 values the fourth call reads 3 % 3 = 0,
        // the first again. A new list starts at its beginning only if randomIndex is reset too.
        const float value = m_fake.randomValues.at(m_fake.randomIndex % m_fake.randomValues.size());
        ++m_fake.randomIndex;
        return value;
    }

private:
    FakePlatform &m_fake;
};

class Folder : public ProgramFolder
{
public:
    explicit Folder(FakePlatform &fake) : m_fake(fake) {}
    // Can count despite being const, since the counter lives behind a reference.
    QString path() const override
    {
        ++m_fake.folderReads;
        return m_fake.folder;
    }

private:
    FakePlatform &m_fake;
};

class Sound : public SoundService
{
public:
    explicit Sound(FakePlatform &fake) : m_fake(fake) {}
    void play(const QString &path) override { m_fake.playedSounds.append(path); }

private:
    FakePlatform &m_fake;
};

} // namespace FakeParts

inline Platform FakePlatform::platform()
{
    return {
        std::make_shared<FakeParts::Instance>(*this),
        std::make_unique<FakeParts::Random>(*this),
        std::make_unique<FakeParts::Folder>(*this),
        std::make_shared<FakeParts::Sound>(*this),
    };
}
