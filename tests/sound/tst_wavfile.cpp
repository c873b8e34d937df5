/*
 * Builds small WAVE files in memory and checks what parseWav makes of them: the format and sample
 * bytes of those it accepts, an empty result for those it refuses. The helpers nest: le16 and le32
 * write fields, chunk puts an id and size before a body, and riff wraps the joined chunks. They
 * check nothing they are given, so the same helpers also build broken files, through odd arguments
 * or by cutting the finished bytes.
 */
#include "wavfile.h"

#include <QTest>
#include <QtEndian>

namespace {

QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The size field counts the body alone, not the 8 header bytes or the pad byte. A 3-byte body
// gives size 3 and 8 + 3 + 1 = 12 bytes, or 11 with pad off. The id must be four characters long.
QByteArray chunk(QByteArray id, const QByteArray &body, bool pad = true)
{
    id += le32(quint32(body.size())) + body;
    if (pad && body.size() % 2)
        id += '\0';
    return id;
}

// The size covers the 4 bytes of kind and the chunks, but not "RIFF" or the size field itself, so
// it is 8 less than the whole length.
QByteArray riff(const QByteArray &chunks, QByteArray kind = "WAVE")
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + kind + chunks;
}

// The body is 16 bytes, 24 with the chunk header. A negative blockAlign means it is worked out: 2
// channels of 16 bits give 4. The division rounds down, so 12 bits would give 1; rows with such
// depths pass their own value.
QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int blockAlign = -1)
{
    const quint16 align = blockAlign < 0 ? quint16(channels * bits / 8) : quint16(blockAlign);
    return chunk("fmt ", le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align)
                             + le16(bits));
}

// These 14 bytes follow the 2-byte sub-tag and complete the 16-byte sub-format id.
const QByteArray SubFormatTail = QByteArray::fromHex("000000001000800000aa00389b71");

// The 22 is the length of what follows it: 2 + 4 + 2 + 14 bytes. A tail of another length would
// make it untrue.
QByteArray extensible(quint16 subTag, quint16 channels, quint32 rate, quint16 bits,
                      const QByteArray &tail = SubFormatTail)
{
    const quint16 align = quint16(channels * bits / 8);
    return chunk("fmt ", le16(0xFFFE) + le16(channels) + le32(rate) + le32(rate * align)
                             + le16(align) + le16(bits) + le16(22) + le16(bits) + le32(0x4)
                             + le16(subTag) + tail);
}

QByteArray data(const QByteArray &samples)
{
    return chunk("data", samples);
}

const QByteArray Samples16 = QByteArray::fromHex("0100ff7f0080feff"); // 2 stereo frames

} // namespace

class WavFileTest : public QObject
{
    Q_OBJECT

private slots:
    void playable_data();
    void playable();
    void notPlayable_data();
    void notPlayable();
};

void WavFileTest::playable_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QAudioFormat::SampleFormat>("sampleFormat");
    QTest::addColumn<QByteArray>("samples");

    const QByteArray mono8 = QByteArray::fromHex("0080ff");
    const QByteArray int32 = QByteArray::fromHex("01020304fffffffe");
    const QByteArray float32 = QByteArray::fromHex("0000803f000080bf"); // 1.0, -1.0
    const QByteArray packed24 = QByteArray::fromHex("010203fffefd");
    // Each 3-byte sample gains a zero as its lowest byte, in front because the order is
    // little-endian: 0x030201 becomes 0x03020100. That keeps the sign and scales to the 32-bit
    // range. fromHex skips the space.
    const QByteArray widened24 = QByteArray::fromHex("00010203 00fffefd");

    QTest::newRow("8-bit PCM, an odd data chunk and its pad byte") << riff(fmt(1, 1, 8000, 8) + data(mono8)) << 8000 << 1
                               << QAudioFormat::UInt8 << mono8;
    QTest::newRow("16-bit PCM, stereo") << riff(fmt(1, 2, 44100, 16) + data(Samples16)) << 44100
                                        << 2 << QAudioFormat::Int16 << Samples16;
    QTest::newRow("24-bit PCM, widened") << riff(fmt(1, 1, 48000, 24) + data(packed24)) << 48000
                                         << 1 << QAudioFormat::Int32 << widened24;
    QTest::newRow("32-bit PCM") << riff(fmt(1, 2, 22050, 32) + data(int32)) << 22050 << 2
                                << QAudioFormat::Int32 << int32;
    QTest::newRow("32-bit float") << riff(fmt(3, 1, 11025, 32) + data(float32)) << 11025 << 1
                                  << QAudioFormat::Float << float32;
    QTest::newRow("extensible PCM") << riff(extensible(1, 2, 44100, 16) + data(Samples16))
                                    << 44100 << 2 << QAudioFormat::Int16 << Samples16;
    QTest::newRow("extensible 24-bit PCM") << riff(extensible(1, 1, 96000, 24) + data(packed24))
                                           << 96000 << 1 << QAudioFormat::Int32 << widened24;
    QTest::newRow("extensible float") << riff(extensible(3, 1, 44100, 32) + data(float32))
                                      << 44100 << 1 << QAudioFormat::Float << float32;
    // Both extra chunks have odd bodies, so stepping on by the size alone would land one byte
    // before the next header.
    QTest::newRow("odd chunk with its pad byte first")
        << riff(chunk("LIST", "abc") + fmt(1, 2, 44100, 16) + chunk("junk", "x") + data(Samples16))
        << 44100 << 2 << QAudioFormat::Int16 << Samples16;
    // The format is not yet known when the samples are met, so chunk order must not matter.
    QTest::newRow("data before fmt") << riff(data(Samples16) + fmt(1, 2, 44100, 16)) << 44100 << 2
                                     << QAudioFormat::Int16 << Samples16;
    // Allowed only because nothing follows; the same omission before another chunk makes a file
    // unplayable.
    QTest::newRow("odd data chunk without a pad byte at the end of the file")
        << riff(fmt(1, 1, 8000, 8) + chunk("data", mono8, false)) << 8000 << 1
        << QAudioFormat::UInt8 << mono8;
    // 10 bytes at 4 per frame are two whole frames; the last 2 bytes are dropped.
    QTest::newRow("partial frame left out")
        << riff(fmt(1, 2, 44100, 16) + data(Samples16 + "\x01\x02")) << 44100 << 2
        << QAudioFormat::Int16 << Samples16;
    // An empty data chunk is a valid sound of no length, unlike a file with no data chunk.
    QTest::newRow("no samples") << riff(fmt(1, 1, 8000, 16) + data({})) << 8000 << 1
                                << QAudioFormat::Int16 << QByteArray();
    QTest::newRow("RIFF size past the end, as from a streaming writer")
        << "RIFF" + le32(0xFFFFFFFF) + "WAVE" + fmt(1, 2, 44100, 16) + data(Samples16) << 44100
        << 2 << QAudioFormat::Int16 << Samples16;
    // The second data chunk lies beyond the RIFF size, so its bytes must not replace or extend the
    // samples.
    QTest::newRow("bytes after the RIFF chunk left alone")
        << riff(fmt(1, 2, 44100, 16) + data(Samples16)) + chunk("data", "more") << 44100 << 2
        << QAudioFormat::Int16 << Samples16;
    // sliced(8) takes off the chunk header, and the two added bytes make an 18-byte body.
    QTest::newRow("a longer fmt chunk")
        << riff(chunk("fmt ", fmt(1, 2, 44100, 16).sliced(8) + le16(0)) + data(Samples16)) << 44100
        << 2 << QAudioFormat::Int16 << Samples16;
}

void WavFileTest::playable()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QAudioFormat::SampleFormat, sampleFormat);
    QFETCH(QByteArray, samples);

    const std::optional<WavSound> sound = parseWav(file);
    // A failed QVERIFY returns from the test, so the lines below never read an empty optional.
    QVERIFY(sound);
    QCOMPARE(sound->format.sampleRate(), rate);
    QCOMPARE(sound->format.channelCount(), channels);
    QCOMPARE(sound->format.sampleFormat(), sampleFormat);
    QCOMPARE(sound->samples.toHex(' '), samples.toHex(' '));
}

void WavFileTest::notPlayable_data()
{
    QTest::addColumn<QByteArray>("file");

    // 52 bytes: RIFF header 0 to 11, fmt chunk 12 to 35, data header 36 to 43, samples 44 to 51.
    // The cuts below are measured against this.
    const QByteArray valid = riff(fmt(1, 2, 44100, 16) + data(Samples16));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is no sound\n");
    QTest::newRow("RIFF header only") << valid.first(12);
    QTest::newRow("cut in a chunk header") << valid.first(16);
    QTest::newRow("cut in fmt") << valid.first(30);
    QTest::newRow("cut in the samples") << valid.first(valid.size() - 2);
    QTest::newRow("big-endian RIFX") << "RIFX" + valid.sliced(4);
    QTest::newRow("not WAVE") << riff(fmt(1, 2, 44100, 16) + data(Samples16), "AVI ");
    QTest::newRow("no fmt") << riff(data(Samples16));
    QTest::newRow("no data") << riff(fmt(1, 2, 44100, 16));
    // 14 of the 16 bytes are kept, which loses the bit depth.
    QTest::newRow("fmt too short") << riff(chunk("fmt ", fmt(1, 2, 44100, 16).sliced(8, 14))
                                           + data(Samples16));
    // 4 + 8 + 16 ends right after the fmt chunk, leaving the data chunk outside though its bytes
    // are there.
    QTest::newRow("RIFF size too small for the chunks")
        << "RIFF" + le32(4 + 8 + 16) + "WAVE" + fmt(1, 2, 44100, 16) + data(Samples16);
    // Skipping a pad byte that is not there swallows the "d" of "data", so the next id and size
    // are read one byte off.
    QTest::newRow("odd chunk without its pad byte")
        << riff(fmt(1, 2, 44100, 16) + chunk("LIST", "abc", false) + data(Samples16));
    QTest::newRow("no channels") << riff(fmt(1, 0, 44100, 16, 0) + data(Samples16));
    QTest::newRow("no rate") << riff(fmt(1, 2, 0, 16) + data(Samples16));
    QTest::newRow("block align wrong") << riff(fmt(1, 2, 44100, 16, 2) + data(Samples16));
    // Block align 2 is passed so that the depth is what is wrong, not the alignment.
    QTest::newRow("12-bit PCM") << riff(fmt(1, 1, 44100, 12, 2) + data(Samples16));
    QTest::newRow("64-bit float") << riff(fmt(3, 1, 44100, 64) + data(Samples16));
    QTest::newRow("16-bit float") << riff(fmt(3, 1, 44100, 16) + data(Samples16));
    QTest::newRow("ADPCM") << riff(fmt(2, 1, 44100, 4, 1) + data(Samples16));
    QTest::newRow("A-law") << riff(fmt(6, 1, 8000, 8) + data(Samples16));
    // The sub-tag says 1 as for PCM, so only a check of the remaining 14 bytes can refuse this.
    QTest::newRow("extensible with a foreign sub-format")
        << riff(extensible(1, 2, 44100, 16, QByteArray(14, '\x11')) + data(Samples16));
    QTest::newRow("extensible A-law") << riff(extensible(6, 1, 8000, 8) + data(Samples16));
    QTest::newRow("extensible without its extension")
        << riff(chunk("fmt ", fmt(0xFFFE, 2, 44100, 16).sliced(8) + le16(0)) + data(Samples16));
}

void WavFileTest::notPlayable()
{
    QFETCH(QByteArray, file);
    QVERIFY(!parseWav(file));
}

// No application object is needed: parseWav works on bytes alone, with no events or threads.
QTEST_APPLESS_MAIN(WavFileTest)
#include "tst_wavfile.moc"
