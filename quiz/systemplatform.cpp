#include "systemplatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

#include <chrono>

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
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false; // no runtime folder to lock in: never refuse to start
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return held;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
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
    std::seed_seq seed{quint32(now), quint32(quint64(now) >> 32)};
    m_engine.seed(seed);
}

float ClockSeededRandom::next()
{
    // 24 random bits scaled by 2^-24 are exact in a float and stay below 1,
    // which a library's float distribution does not always promise.
    return float(m_engine() >> 8) * 0x1p-24f;
}

QString ExecutableFolder::path() const
{
    return QCoreApplication::applicationDirPath();
}

QtSoundService::QtSoundService(std::function<void()> bell)
    : m_bell(std::move(bell))
{
}

QtSoundService::~QtSoundService() = default;

void QtSoundService::defaultBell()
{
    QApplication::beep();
}

void QtSoundService::play(const QString &path)
{
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        connect(m_effect.get(), &QSoundEffect::statusChanged, this, [this] {
            if (m_effect->status() == QSoundEffect::Error)
                m_bell();
        });
    }
    m_effect->stop();
    const QUrl source = QUrl::fromLocalFile(path);
    if (m_effect->source() == source && m_effect->status() == QSoundEffect::Error) {
        // Same broken file again: no new status change will come.
        m_bell();
        return;
    }
    m_effect->setSource(source);
    m_effect->play();
}

Platform Platform::system()
{
    return {
        std::make_unique<RuntimeLockGuard>(RuntimeLockGuard::defaultLockPath()),
        std::make_unique<ClockSeededRandom>(),
        std::make_unique<ExecutableFolder>(),
        std::make_unique<QtSoundService>(),
    };
}
