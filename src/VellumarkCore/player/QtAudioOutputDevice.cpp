/*
 * Plays an AudioFrameSource through a Qt audio sink that lives on a dedicated thread. The sink
 * reads from a pull device, which renders float frames in chunks and copies or converts them to
 * the device's format. Starting and stopping are posted to the audio thread and waited for, so the
 * sink is created, used and deleted on that thread alone. The destructor therefore stops the sink
 * first and ends the thread afterwards.
 */
#include "VellumarkCore/player/AudioOutputDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vellumark {

namespace {

constexpr qint64 conversionChunkFrames = 1024;

// Hands the audio sink the source's frames, converted to the device's sample
// format. Read on the audio thread; the buffers are made beforehand.
class SourcePullDevice final : public QIODevice {
public:
    // At least one channel is assumed for the size, so the buffer is never empty. It is allocated
    // here to keep allocation out of readData().
    SourcePullDevice(AudioFrameSource& source, QAudioFormat format)
        : m_source(source)
        , m_format(format)
        , m_scratch(size_t(conversionChunkFrames * std::max(format.channelCount(), 1)))
    {
    }

    bool isSequential() const override { return true; }
    // A constant, because frames are made on demand and there is no stored amount to report.
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int bytesPerFrame = m_format.bytesPerFrame();
        if (bytesPerFrame <= 0)
            return 0;
        // Only whole frames are written and reported: 4100 bytes at 8 bytes per frame give 512
        // frames, or 4096 bytes.
        const qint64 frames = maxSize / bytesPerFrame;
        const int channels = m_format.channelCount();
        const bool asFloat = m_format.sampleFormat() == QAudioFormat::Float;
        // Through the scratch buffer: the sink's buffer need not be aligned for floats.
        qint64 done = 0;
        while (done < frames) {
            // A request for 2500 frames is rendered as 1024, 1024 and 452.
            const qint64 n = std::min<qint64>(conversionChunkFrames, frames - done);
            m_source.render(m_scratch.data(), n);
            char* out = data + done * bytesPerFrame;
            if (asFloat) {
                std::memcpy(out, m_scratch.data(), size_t(n * channels) * sizeof(float));
            } else {
                for (qint64 i = 0; i < n * channels; ++i) {
                    // Scales 1.0 to 32767; the cast drops the fraction, so 0.5 gives 16383.
                    const auto sample = qint16(m_scratch[size_t(i)] * 32767.0f);
                    std::memcpy(out + i * qint64(sizeof(qint16)), &sample, sizeof(sample));
                }
            }
            done += n;
        }
        return frames * bytesPerFrame;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    AudioFrameSource& m_source;
    QAudioFormat m_format;
    std::vector<float> m_scratch;
};

class QtAudioOutputDevice final : public AudioOutputDevice {
public:
    QtAudioOutputDevice()
        : m_device(QMediaDevices::defaultAudioOutput())
    {
        if (m_device.isNull())
            return;
        m_format = m_device.preferredFormat();
        // Float is tried first and Int16 is the fallback, the two formats readData() writes. The
        // preferred rate and channel count stay as they are.
        m_format.setSampleFormat(QAudioFormat::Float);
        if (!m_device.isFormatSupported(m_format))
            m_format.setSampleFormat(QAudioFormat::Int16);
        m_thread.setObjectName(QStringLiteral("audio output"));
        // Calls queued to this object run on the thread it belongs to, which makes it the way into
        // the audio thread.
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }

    ~QtAudioOutputDevice() override
    {
        // Has to come before quit(): the blocking call in stop() needs the thread's event loop to
        // still be running.
        stop();
        m_thread.quit();
        m_thread.wait();
    }

    // The speech engine takes 0 as having no output and then never calls start().
    double sampleRate() const override { return m_device.isNull() ? 0.0 : double(m_format.sampleRate()); }
    int channelCount() const override { return m_format.channelCount(); }

    std::optional<QString> start(AudioFrameSource& source) override
    {
        if (m_device.isNull())
            return QStringLiteral("no audio output device");
        std::optional<QString> error;
        // The sink lives on the audio thread, which then pulls the frames.
        runOnAudioThread([&] {
            m_pull = std::make_unique<SourcePullDevice>(source, m_format);
            m_pull->open(QIODevice::ReadOnly);
            m_sink = std::make_unique<QAudioSink>(m_device, m_format);
            m_sink->start(m_pull.get());
            if (m_sink->error() != QAudio::NoError) {
                error = QStringLiteral("audio output error %1").arg(int(m_sink->error()));
                // The sink goes before the pull device it reads from, here and in stop().
                m_sink.reset();
                m_pull.reset();
            }
        });
        return error;
    }

    void stop() override
    {
        // Without a device the thread was never started, and a blocking call to it would wait
        // forever.
        if (!m_thread.isRunning())
            return;
        runOnAudioThread([&] {
            if (m_sink)
                m_sink->stop();
            m_sink.reset();
            m_pull.reset();
        });
    }

private:
    template <class Job> void runOnAudioThread(Job&& job)
    {
        // Blocks until the job has run, which lets the jobs capture locals and the source by
        // reference. Calling this from the audio thread itself would deadlock.
        QMetaObject::invokeMethod(&m_context, std::forward<Job>(job), Qt::BlockingQueuedConnection);
    }

    QAudioDevice m_device;
    QAudioFormat m_format;
    QThread m_thread;
    // Lives on the audio thread; deleted after the thread has ended.
    QObject m_context;
    std::unique_ptr<SourcePullDevice> m_pull;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace

std::unique_ptr<AudioOutputDevice> AudioOutputDevice::systemDefault()
{
    return std::make_unique<QtAudioOutputDevice>();
}

} // namespace vellumark
