#pragma once

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <array>
#include <cmath>

namespace SoundFixtures {

// A 16-bit mono wave file of a 440 Hz tone at 8000 Hz.
inline QByteArray toneFile(int milliseconds = 100)
{
    QByteArray data(8 * milliseconds * 2, '\0');
    for (int n = 0; n < 8 * milliseconds; ++n)
        qToLittleEndian(qint16(8000 * std::sin(2 * M_PI * 440 * n / 8000)), data.data() + 2 * n);
    QByteArray file = "RIFF" + QByteArray(4, '\0') + "WAVEfmt "
        + QByteArray::fromHex("10000000" "0100" "0100" "401f0000" "803e0000" "0200" "1000")
        + "data" + QByteArray(4, '\0') + data;
    qToLittleEndian(quint32(file.size() - 8), file.data() + 4);
    qToLittleEndian(quint32(data.size()), file.data() + 40);
    return file;
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

} // namespace SoundFixtures
