#pragma once

#include <QString>

#include <memory>

// What the quiz needs of the desktop it runs on, each behind an interface so
// that a test can put a scripted stand-in in its place.

class InstanceGuard
{
public:
    virtual ~InstanceGuard() = default;
    // Asked once, before any window exists. Once it answers false, this copy
    // holds the claim until it exits.
    virtual bool anotherInstanceRunning() = 0;
};

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual void seedFromClock() = 0;
    // Uniform in [0, 1); never 1.
    virtual float next() = 0;
};

class ProgramFolder
{
public:
    virtual ~ProgramFolder() = default;
    // The folder holding the executable, without a trailing "/" except for
    // the root folder itself.
    virtual QString path() const = 0;
};

class SoundService
{
public:
    virtual ~SoundService() = default;
    // Starts playing the file and returns at once. A sound of ours still
    // playing is cut off; a file that cannot be played rings the bell.
    virtual void play(const QString &path) = 0;
};

struct Platform {
    // Shared: the claim and the sound service must outlive the main window
    // while a chart keeps the program running.
    std::shared_ptr<InstanceGuard> instance;
    std::unique_ptr<RandomSource> random;
    std::unique_ptr<ProgramFolder> folder;
    std::shared_ptr<SoundService> sound;

    // The real desktop: a per-user lock in the runtime folder, a clock-seeded
    // generator and the executable's folder, with the caller's sound service.
    static Platform system(std::shared_ptr<SoundService> sound);
};
