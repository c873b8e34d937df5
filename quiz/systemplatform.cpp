/*
 * Supplies the services the program takes from its surroundings: a lock file that admits one copy,
 * a random source seeded from the clock, the program's folder and sound. Platform::system()
 * bundles them, with the sound handed in by the caller. Sound is split between two threads: play()
 * and finish() post work to a thread created at the first sound, playOnSoundThread() loads the
 * module there and passes it the paths, and ringBell() posts back to the application's thread.
 * Once finish() has been called, play() does nothing.
 */
#include "systemplatform.h"

#include "soundmodule.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QThread>
#include <QStandardPaths>

#include <chrono>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

RuntimeLockGuard::RuntimeLockGuard(QString lockPath)
    : m_path(std::move(lockPath))
{
}

RuntimeLockGuard::~RuntimeLockGuard()
{
    // m_fd is set just when this copy won the lock, so a copy that was refused leaves the holder's
    // file alone.
    if (m_fd < 0)
        return;
    // Unlink while still holding the lock: a copy that opened the old file
    // meanwhile sees it is gone and starts over on a new one.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool RuntimeLockGuard::anotherInstanceRunning()
{
    const QByteArray path = QFile::encodeName(m_path);
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return false; // no runtime folder to lock in: never refuse to start
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Read before close(), which may overwrite errno.
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return held;
        }
        struct stat opened {};
        struct stat named {};
        // A previous holder may have unlinked the file between our open() and flock(), so the path
        // may now name another file or none. A lock on the old inode would keep nobody out, so
        // device and inode have to match; otherwise the loop opens the path again.
        if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            // Kept open for the life of the guard, since closing it would drop the lock.
            m_fd = fd;
            return false;
        }
        ::close(fd); // the previous holder removed it as we opened it
    }
}

QString RuntimeLockGuard::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    return folder + QStringLiteral("/ruvola-%1.lock").arg(::getuid());
}

void ClockSeededRandom::seedFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    // seed_seq works on 32-bit words, so the two halves of the count go in separately.
    std::seed_seq seed{quint32(now), quint32(quint64(now) >> 32)};
    m_engine.seed(seed);
}

float ClockSeededRandom::next()
{
    return toUnit(m_engine());
}

QString ExecutableFolder::path() const
{
    return QCoreApplication::applicationDirPath();
}

LateBoundSound::LateBoundSound(QStringList moduleFolders, std::function<void()> bell)
    : m_folders(std::move(moduleFolders))
    , m_bell(std::move(bell))
{
}

LateBoundSound::~LateBoundSound()
{
    finish(QDeadlineTimer::Forever);
}

bool LateBoundSound::finish(QDeadlineTimer deadline)
{
    const bool first = !std::exchange(m_finishing, true);
    if (!m_thread)
        return true;
    // The ending work is queued once; a later call with a new deadline just waits again.
    if (first) {
        // The sound objects belong to the sound thread: they end there, after
        // the sounds already asked for.
        QMetaObject::invokeMethod(
            m_soundContext.get(),
            [this] {
                m_service.reset();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    }
    return m_thread->wait(deadline);
}

QStringList LateBoundSound::defaultModuleFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder, programFolder + QStringLiteral("/" RUVOLA_SOUND_MODULE_DIR)};
}

void LateBoundSound::play(const QString &path)
{
    // m_finishing and m_thread are read and written without a lock, so play() and finish() have to
    // be called from one and the same thread.
    if (m_finishing)
        return;
    if (!m_thread) {
        m_thread = std::make_unique<QThread>();
        m_soundContext = std::make_unique<QObject>();
        m_soundContext->moveToThread(m_thread.get());
        m_thread->start();
    }
    QMetaObject::invokeMethod(
        m_soundContext.get(), [this, path] { playOnSoundThread(path); }, Qt::QueuedConnection);
}

void LateBoundSound::playOnSoundThread(const QString &path)
{
    if (!m_tried) {
        // Set before the search, so that a failed one is not repeated for each sound.
        m_tried = true;
        for (const QString &folder : m_folders) {
            // Destroying a QLibrary does not unload the library, so the service's code stays
            // mapped after `module` goes out of scope.
            QLibrary module(folder + QStringLiteral("/ruvola-sound"));
            const auto create = reinterpret_cast<CreateSoundService>(
                module.resolve("ruvola_create_sound_service"));
            if (create) {
                m_service.reset(create([this] { ringBell(); }));
                m_loaded = true;
                break;
            }
        }
    }
    if (m_service)
        m_service->play(path);
    else
        ringBell();
}

void LateBoundSound::ringBell() const
{
    // The service may call this on any thread; queued on the application object, the bell runs on
    // that object's thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), m_bell, Qt::QueuedConnection);
}

void LateBoundSound::defaultBell()
{
    QApplication::beep();
}

Platform Platform::system(std::shared_ptr<SoundService> sound)
{
    return {
        std::make_shared<RuntimeLockGuard>(RuntimeLockGuard::defaultLockPath()),
        std::make_unique<ClockSeededRandom>(),
        std::make_unique<ExecutableFolder>(),
        std::move(sound),
    };
}
