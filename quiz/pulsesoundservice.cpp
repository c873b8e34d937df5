#include "pulsesoundservice.h"

#include "soundmodule.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <pulse/pulseaudio.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Far more than any sound effect; a larger file is not read.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// A sound that the server has not taken by then is given up for the bell.
constexpr pa_usec_t StartLimitUSecs = 2 * PA_USEC_PER_SEC;

// The whole file, read at once: what plays is the file as it was when it
// was asked for, whatever happens to it while it plays.
struct MemoryFile {
    QByteArray bytes;
    sf_count_t position = 0;
};

MemoryFile &memoryFile(void *file)
{
    return *static_cast<MemoryFile *>(file);
}

SF_VIRTUAL_IO memoryIo = {
    .get_filelen = [](void *file) -> sf_count_t { return memoryFile(file).bytes.size(); },
    .seek = [](sf_count_t offset, int whence, void *file) -> sf_count_t {
        MemoryFile &memory = memoryFile(file);
        const sf_count_t base = whence == SEEK_CUR ? memory.position
            : whence == SEEK_END                   ? memory.bytes.size()
                                                   : 0;
        if (base + offset < 0 || base + offset > memory.bytes.size())
            return -1;
        return memory.position = base + offset;
    },
    .read = [](void *buffer, sf_count_t count, void *file) -> sf_count_t {
        MemoryFile &memory = memoryFile(file);
        const sf_count_t read = std::clamp<sf_count_t>(memory.bytes.size() - memory.position, 0, count);
        std::memcpy(buffer, memory.bytes.constData() + memory.position, size_t(read));
        memory.position += read;
        return read;
    },
    .write = [](const void *, sf_count_t, void *) -> sf_count_t { return 0; },
    .tell = [](void *file) -> sf_count_t { return memoryFile(file).position; },
};

// Only a plain file of a sound's size: a pipe or a device under that name
// would hold the sound thread for good.
bool readSoundFile(const QString &path, QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    QFile file;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MaxFileBytes
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // The size as it stands: a buffer of the limit's size would be kept
    // with every sound.
    bytes = file.read(status.st_size);
    return true;
}

// The speakers of libsndfile's channels, by its numbers; ambisonic channels
// have none.
constexpr std::array<pa_channel_position_t, SF_CHANNEL_MAP_AMBISONIC_B_W> SpeakerOfChannel = {
    PA_CHANNEL_POSITION_INVALID,
    PA_CHANNEL_POSITION_MONO,
    PA_CHANNEL_POSITION_FRONT_LEFT,
    PA_CHANNEL_POSITION_FRONT_RIGHT,
    PA_CHANNEL_POSITION_FRONT_CENTER,
    PA_CHANNEL_POSITION_FRONT_LEFT,
    PA_CHANNEL_POSITION_FRONT_RIGHT,
    PA_CHANNEL_POSITION_FRONT_CENTER,
    PA_CHANNEL_POSITION_REAR_CENTER,
    PA_CHANNEL_POSITION_REAR_LEFT,
    PA_CHANNEL_POSITION_REAR_RIGHT,
    PA_CHANNEL_POSITION_LFE,
    PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER,
    PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER,
    PA_CHANNEL_POSITION_SIDE_LEFT,
    PA_CHANNEL_POSITION_SIDE_RIGHT,
    PA_CHANNEL_POSITION_TOP_CENTER,
    PA_CHANNEL_POSITION_TOP_FRONT_LEFT,
    PA_CHANNEL_POSITION_TOP_FRONT_RIGHT,
    PA_CHANNEL_POSITION_TOP_FRONT_CENTER,
    PA_CHANNEL_POSITION_TOP_REAR_LEFT,
    PA_CHANNEL_POSITION_TOP_REAR_RIGHT,
    PA_CHANNEL_POSITION_TOP_REAR_CENTER,
};

// The speakers the file names, as the desktop's player takes them; where it
// names none, or one the server does not know, the usual order of WAV files.
pa_channel_map channelMap(SNDFILE *file, int channels)
{
    pa_channel_map map;
    std::vector<int> named(size_t(channels), SF_CHANNEL_MAP_INVALID);
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, named.data(), int(named.size() * sizeof(int)))
        == SF_TRUE) {
        map.channels = uint8_t(channels);
        for (int channel = 0; channel < channels; ++channel) {
            const int speaker = named[size_t(channel)];
            map.map[channel] = speaker >= 0 && speaker < int(SpeakerOfChannel.size())
                ? SpeakerOfChannel[size_t(speaker)]
                : PA_CHANNEL_POSITION_INVALID;
        }
        if (pa_channel_map_valid(&map))
            return map;
    }
    pa_channel_map_init_extend(&map, unsigned(channels), PA_CHANNEL_MAP_WAVEEX);
    return map;
}

struct SoundFileCloser {
    void operator()(SNDFILE *file) const { sf_close(file); }
};

// A stream cut off before the server has taken it cannot be disconnected
// yet; left alone, it would stay on the server as a silent stream of ours.
void disconnectWhenReady(pa_stream *stream, void *)
{
    if (pa_stream_get_state(stream) == PA_STREAM_READY)
        pa_stream_disconnect(stream);
}

} // namespace

struct PulseSoundService::Sound {
    QString name;
    MemoryFile memory;
    std::unique_ptr<SNDFILE, SoundFileCloser> file;
    SF_INFO info{};
    sf_count_t framesRead = 0;
    pa_stream *stream = nullptr;
    bool started = false; // the server has taken the stream
    bool written = false; // every sample is with the server

    pa_sample_spec sampleSpec() const
    {
        return {PA_SAMPLE_FLOAT32NE, uint32_t(info.samplerate), uint8_t(info.channels)};
    }

    ~Sound()
    {
        if (!stream)
            return;
        // Cut loose from the service first: a sound it ends rings no bell.
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        if (pa_stream_get_state(stream) == PA_STREAM_READY) {
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
        } else {
            pa_stream_set_state_callback(stream, disconnectWhenReady, nullptr);
        }
        pa_stream_unref(stream);
    }

    // A WAV file of any encoding that libsndfile reads, in a shape that the
    // sound server takes; anything else under the name is the bell.
    static std::unique_ptr<Sound> open(const QString &path)
    {
        auto sound = std::make_unique<Sound>();
        sound->name = QFileInfo(path).fileName();
        if (!readSoundFile(path, sound->memory.bytes))
            return {};
        sound->file.reset(sf_open_virtual(&memoryIo, SFM_READ, &sound->info, &sound->memory));
        if (!sound->file)
            return {};
        const int container = sound->info.format & SF_FORMAT_TYPEMASK;
        if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX && container != SF_FORMAT_RF64)
            return {};
        // Checked before narrowing to the server's types.
        if (sound->info.channels < 1 || sound->info.channels > int(PA_CHANNELS_MAX)
            || sound->info.samplerate < 1 || sound->info.samplerate > int(PA_RATE_MAX))
            return {};
        const pa_sample_spec spec = sound->sampleSpec();
        if (!pa_sample_spec_valid(&spec))
            return {};
        return sound;
    }
};

PulseSoundService::PulseSoundService(std::function<void()> bell)
    : m_bell(std::move(bell))
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return;
    pa_threaded_mainloop_set_name(m_loop, "ruvola-sound");
    m_api = pa_threaded_mainloop_get_api(m_loop);
    m_startLimit = m_api->time_new(
        m_api, nullptr,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self) {
            static_cast<PulseSoundService *>(self)->startLimitReached();
        },
        this);
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        m_api->time_free(m_startLimit);
        pa_threaded_mainloop_free(std::exchange(m_loop, nullptr));
    }
}

PulseSoundService::~PulseSoundService()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    endSound(false);
    dropContext();
    m_api->time_free(m_startLimit);
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseSoundService::play(const QString &path)
{
    std::unique_ptr<Sound> sound = Sound::open(path);
    if (!m_loop) {
        m_bell();
        return;
    }
    pa_threaded_mainloop_lock(m_loop);
    endSound(false);
    if (!sound) {
        m_bell();
    } else if (sound->info.frames > 0) {
        m_sound = std::move(sound);
        if (!connectContext()) {
            endSound(true);
        } else {
            if (pa_context_get_state(m_context) == PA_CONTEXT_READY)
                startStream();
            if (m_sound && !m_sound->started) {
                struct timeval limit {};
                m_api->time_restart(m_startLimit,
                                    pa_timeval_add(pa_gettimeofday(&limit), StartLimitUSecs));
            }
        }
    }
    pa_threaded_mainloop_unlock(m_loop);
}

bool PulseSoundService::playing() const
{
    if (!m_loop)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    const bool playing = m_sound != nullptr;
    pa_threaded_mainloop_unlock(m_loop);
    return playing;
}

bool PulseSoundService::connectContext()
{
    if (m_context) {
        if (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
            return true;
        dropContext(); // the server went away: try it anew
    }
    pa_proplist *properties = pa_proplist_new();
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, name.constData());
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "ruvola");
    m_context = pa_context_new_with_proplist(m_api, name.constData(), properties);
    pa_proplist_free(properties);
    if (!m_context)
        return false;
    pa_context_set_state_callback(
        m_context,
        [](pa_context *, void *self) { static_cast<PulseSoundService *>(self)->contextStateChanged(); },
        this);
    // A server that is not there is the bell, not a daemon of our own.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext();
        return false;
    }
    return true;
}

void PulseSoundService::dropContext()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(std::exchange(m_context, nullptr));
}

void PulseSoundService::startStream()
{
    const pa_sample_spec spec = m_sound->sampleSpec();
    const pa_channel_map map = channelMap(m_sound->file.get(), m_sound->info.channels);
    pa_stream *stream = pa_stream_new(m_context, m_sound->name.toUtf8().constData(), &spec, &map);
    if (!stream) {
        endSound(true);
        return;
    }
    m_sound->stream = stream;
    pa_stream_set_state_callback(
        stream,
        [](pa_stream *stream, void *self) { static_cast<PulseSoundService *>(self)->streamStateChanged(stream); },
        this);
    pa_stream_set_write_callback(
        stream,
        [](pa_stream *, size_t bytes, void *self) { static_cast<PulseSoundService *>(self)->writeSamples(bytes); },
        this);
    if (pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
        endSound(true);
}

void PulseSoundService::writeSamples(size_t bytes)
{
    Sound &sound = *m_sound;
    const size_t frameBytes = sizeof(float) * size_t(sound.info.channels);
    const auto wanted = sf_count_t(bytes / frameBytes);
    if (sound.written || wanted == 0)
        return;
    std::vector<float> samples(size_t(wanted) * size_t(sound.info.channels));
    const sf_count_t frames = sf_readf_float(sound.file.get(), samples.data(), wanted);
    if (frames > 0
        && pa_stream_write(sound.stream, samples.data(), size_t(frames) * frameBytes, nullptr, 0,
                           PA_SEEK_RELATIVE) < 0) {
        endSound(false);
        return;
    }
    sound.framesRead += std::max<sf_count_t>(frames, 0);
    if (frames == wanted && sound.framesRead < sound.info.frames)
        return;
    // Draining also starts a sound shorter than the server's prebuffer. The
    // sound stays ours until the server has played it out.
    sound.written = true;
    pa_operation *drain = pa_stream_drain(
        sound.stream,
        [](pa_stream *stream, int, void *self) { static_cast<PulseSoundService *>(self)->drained(stream); },
        this);
    if (!drain) {
        endSound(false);
        return;
    }
    pa_operation_unref(drain);
}

void PulseSoundService::endSound(bool bell)
{
    // Once: the library may already have ended it through a callback.
    if (!m_sound)
        return;
    m_sound.reset();
    m_api->time_restart(m_startLimit, nullptr);
    if (bell)
        m_bell();
}

void PulseSoundService::contextStateChanged()
{
    switch (pa_context_get_state(m_context)) {
    case PA_CONTEXT_READY:
        if (m_sound && !m_sound->stream)
            startStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // A sound the server had already taken just ends with it.
        if (m_sound)
            endSound(!m_sound->started);
        break;
    default:
        break;
    }
}

void PulseSoundService::streamStateChanged(pa_stream *stream)
{
    if (!m_sound || m_sound->stream != stream)
        return;
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        m_sound->started = true;
        m_api->time_restart(m_startLimit, nullptr);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        endSound(!m_sound->started);
        break;
    default:
        break;
    }
}

void PulseSoundService::drained(pa_stream *stream)
{
    if (m_sound && m_sound->stream == stream)
        endSound(false);
}

void PulseSoundService::startLimitReached()
{
    if (!m_sound || m_sound->started)
        return;
    endSound(true);
    // The connection goes too, for a new one at the next sound. A server that
    // comes back after the library has given up waiting would still make the
    // streams asked for meanwhile, with nobody left to end them; it ends
    // every stream of a closed connection.
    dropContext();
}

extern "C" Q_DECL_EXPORT SoundService *ruvola_create_sound_service(std::function<void()> bell)
{
    return new PulseSoundService(std::move(bell));
}
