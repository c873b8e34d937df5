#pragma once

#include "platform.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <random>

class QObject;
class QThread;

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

    // The top 24 bits scaled by 2^-24: exact in a float and below 1, which a
    // library's float distribution does not always promise.
    static constexpr float toUnit(quint32 bits) { return float(bits >> 8) * 0x1p-24f; }

private:
    std::mt19937 m_engine;
};

class ExecutableFolder : public ProgramFolder
{
public:
    QString path() const override;
};

// The sound libraries and the sound server connection cost start-up time
// and memory that most runs never need: the sound module is loaded at the
// first sound, the way the desktop's own sound call is bound at its first
// use. It is loaded and its files read on a thread of its own, so that an
// answer never waits for the module, the disk or the sound server. Should
// that thread ever hang in a library, finish() gives up on it.
class LateBoundSound : public SoundService
{
public:
    // Looks for the module in these folders, in order; without it every
    // sound is the bell, which rings on the caller's thread.
    explicit LateBoundSound(QStringList moduleFolders = defaultModuleFolders(),
                            std::function<void()> bell = defaultBell);
    // Waits for the sound thread without a limit: call finish() first
    // wherever that could hang.
    ~LateBoundSound() override;

    void play(const QString &path) override;

    // Ends the sound objects and the sound thread. False when the thread is
    // still busy at the deadline, stuck in the sound library; a later call
    // waits again. No sound plays after it.
    bool finish(QDeadlineTimer deadline);

    // Becomes true on the sound thread, soon after the first sound.
    bool moduleLoaded() const { return m_loaded; }

    static QStringList defaultModuleFolders();

private:
    void playOnSoundThread(const QString &path);
    void ringBell() const;
    static void defaultBell();

    const QStringList m_folders;
    const std::function<void()> m_bell;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_soundContext;
    bool m_finishing = false;

    // Touched on the sound thread only.
    bool m_tried = false;
    std::unique_ptr<SoundService> m_service;

    std::atomic<bool> m_loaded = false;
};
