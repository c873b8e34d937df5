#pragma once

#include "platform.h"

#include <QStringList>

#include <functional>
#include <random>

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

// Qt Multimedia and its sound server connection cost start-up time and
// memory that most runs never need: the sound module is loaded at the first
// sound, the way the desktop's own sound call is bound at its first use.
class LateBoundSound : public SoundService
{
public:
    // Looks for the module in these folders, in order; without it every
    // sound is the bell.
    explicit LateBoundSound(QStringList moduleFolders = defaultModuleFolders(),
                            std::function<void()> bell = defaultBell);
    ~LateBoundSound() override;

    void play(const QString &path) override;

    bool moduleLoaded() const { return m_service != nullptr; }

    static QStringList defaultModuleFolders();

private:
    static void defaultBell();

    QStringList m_folders;
    std::function<void()> m_bell;
    bool m_tried = false;
    std::unique_ptr<SoundService> m_service;
};
