#pragma once

#include "platform.h"

#include <QObject>

#include <functional>
#include <random>

class QSoundEffect;

// A lock file in the user's runtime folder. The kernel drops an flock() when
// its holder dies, so a crashed or killed copy never blocks the next start.
class RuntimeLockGuard : public InstanceGuard
{
public:
    explicit RuntimeLockGuard(QString lockPath);
    ~RuntimeLockGuard() override;

    bool anotherInstanceRunning() override;

    // $XDG_RUNTIME_DIR (or Qt's per-user fallback), one lock per user.
    static QString defaultLockPath();

private:
    QString m_path;
    int m_fd = -1;
};

class ClockSeededRandom : public RandomSource
{
public:
    void seedFromClock() override;
    float next() override;

private:
    std::mt19937 m_engine;
};

class ExecutableFolder : public ProgramFolder
{
public:
    QString path() const override;
};

// Qt Multimedia is loaded at the first sound, not at start-up. A sound that
// cannot be played rings the desktop's bell instead.
class QtSoundService : public QObject, public SoundService
{
    Q_OBJECT
public:
    explicit QtSoundService(std::function<void()> bell = defaultBell);
    ~QtSoundService() override;

    void play(const QString &path) override;

    bool backendLoaded() const { return m_effect != nullptr; }

private:
    static void defaultBell();

    std::function<void()> m_bell;
    std::unique_ptr<QSoundEffect> m_effect;
};
