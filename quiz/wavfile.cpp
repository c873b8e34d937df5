/*
 * Turns the bytes of a WAVE file into a format and a sample buffer. parseWav() walks the chunks
 * for the first "fmt " and the first "data" body, kept as views into the caller's bytes, then
 * checks the format fields against each other and copies the samples out only at the end. le16()
 * and le32() check no bounds, so each read relies on a size check made before it.
 */
#include "wavfile.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

constexpr quint16 FormatPcm = 0x0001;
constexpr quint16 FormatFloat = 0x0003;
constexpr quint16 FormatExtensible = 0xFFFE;

// What follows the format tag in the sub-format GUID of an extensible format.
constexpr char SubFormatTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
// Without the literal's closing zero: 14 bytes.
constexpr qsizetype SubFormatTailSize = sizeof SubFormatTail - 1;

quint16 le16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 le32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

} // namespace

std::optional<WavSound> parseWav(QByteArrayView file)
{
    if (file.size() < 12 || file.first(4) != "RIFF" || file.sliced(8, 4) != "WAVE")
        return std::nullopt;

    // Writers that stream often leave the RIFF size too large; the chunks
    // themselves must still lie within the file.
    const qsizetype end = std::min<qint64>(file.size(), qint64(le32(file, 4)) + 8);
    std::optional<QByteArrayView> fmt;
    std::optional<QByteArrayView> data;
    qsizetype at = 12;
    // A pad byte can carry `at` one past `end`, and a RIFF size below 4 puts `end` before the
    // first chunk. The signed difference is then negative and the loop stops.
    while (!(fmt && data) && end - at >= 8) {
        const QByteArrayView id = file.sliced(at, 4);
        const quint32 size = le32(file, at + 4);
        at += 8;
        if (size > quint64(end - at))
            return std::nullopt;
        const QByteArrayView body = file.sliced(at, size);
        if (id == "fmt " && !fmt)
            fmt = body;
        else if (id == "data" && !data)
            data = body;
        at += qsizetype(size) + (size & 1); // odd chunks carry a pad byte
    }
    if (!fmt || !data || fmt->size() < 16)
        return std::nullopt;

    quint16 tag = le16(*fmt, 0);
    const int channels = le16(*fmt, 2);
    const quint32 rate = le32(*fmt, 4);
    const int blockAlign = le16(*fmt, 12);
    const int bits = le16(*fmt, 14);
    if (tag == FormatExtensible) {
        // The tail starts at byte 26 and 26 + 14 = 40, hence the least size. Bytes 24 and 25, just
        // before it, hold the real format tag.
        if (fmt->size() < 40 || le16(*fmt, 16) < 22
            || fmt->sliced(26, SubFormatTailSize) != QByteArrayView(SubFormatTail, SubFormatTailSize))
            return std::nullopt;
        tag = le16(*fmt, 24);
    }
    if (channels == 0 || rate == 0 || rate > quint32(std::numeric_limits<int>::max()))
        return std::nullopt;

    QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Unknown;
    if (tag == FormatPcm && bits == 8)
        sampleFormat = QAudioFormat::UInt8;
    else if (tag == FormatPcm && bits == 16)
        sampleFormat = QAudioFormat::Int16;
    else if (tag == FormatPcm && (bits == 24 || bits == 32))
        sampleFormat = QAudioFormat::Int32;
    else if (tag == FormatFloat && bits == 32)
        sampleFormat = QAudioFormat::Float;
    else
        return std::nullopt;
    const int sampleBytes = bits / 8;
    // 16-bit stereo needs 2 * 2 = 4. As both factors are at least 1 here, the division by
    // blockAlign below cannot be by zero.
    if (blockAlign != channels * sampleBytes)
        return std::nullopt;

    WavSound sound;
    sound.format.setSampleRate(int(rate));
    sound.format.setChannelCount(channels);
    sound.format.setSampleFormat(sampleFormat);
    // Drops a last partial frame: 10 bytes at a blockAlign of 4 give 10 / 4 * 4 = 8.
    const qsizetype length = data->size() / blockAlign * blockAlign;
    if (bits == 24) {
        // No sink takes packed 24-bit samples: each becomes the top three
        // bytes of a 32-bit one.
        sound.samples = QByteArray(length / 3 * 4, '\0');
        // Bytes 01 02 03 become 00 01 02 03. In little-endian order that is the sample times 256,
        // its sign bit still at the top.
        char *out = sound.samples.data();
        for (qsizetype in = 0; in < length; in += 3, out += 4)
            std::copy_n(data->data() + in, 3, out + 1);
    } else {
        sound.samples = data->first(length).toByteArray();
    }
    return sound;
}
