/*
 * Builds small PCM wave files in memory and writes byte arrays to disk, so that sound tests need
 * no stored samples.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <array>
#include <cmath>

namespace SoundFixtures {

// A 16-bit wave file of a 440 Hz tone at 8000 Hz, on every channel.
inline QByteArray toneFile(int milliseconds = 100, quint16 channels = 1)
{
    constexpr quint32 Rate = 8000;
    const int frames = int(Rate / 1000) * milliseconds;
    // At 100 milliseconds and one channel this is 800 frames, 1600 bytes. Zero milliseconds gives
    // a valid header with no samples.
    QByteArray data(frames * channels * 2, '\0');
    for (int n = 0; n < frames; ++n) {
        const auto sample = qint16(8000 * std::sin(2 * M_PI * 440 * n / Rate));
        for (int channel = 0; channel < channels; ++channel)
            qToLittleEndian(sample, data.data() + 2 * (n * channels + channel));
    }
    QByteArray format(16, '\0');
    qToLittleEndian(quint16(1), format.data()); // integer PCM
    qToLittleEndian(channels, format.data() + 2);
    qToLittleEndian(Rate, format.data() + 4);
    qToLittleEndian(quint32(Rate * 2 * channels), format.data() + 8);
    qToLittleEndian(quint16(2 * channels), format.data() + 12);
    qToLittleEndian(quint16(16), format.data() + 14);
    QByteArray file = "RIFF" + QByteArray(4, '\0') + "WAVEfmt " + QByteArray(4, '\0') + format
        + "data" + QByteArray(4, '\0') + data;
    // The sizes are filled in last, once the parts are joined. The RIFF size leaves out its own
    // eight leading bytes: a 1644-byte file states 1636.
    qToLittleEndian(quint32(file.size() - 8), file.data() + 4);
    qToLittleEndian(quint32(format.size()), file.data() + 16);
    qToLittleEndian(quint32(data.size()), file.data() + 40);
    return file;
}

// An existing file is overwritten, and a short write counts as failure.
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

} // namespace SoundFixtures
