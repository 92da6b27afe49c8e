#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace vellumark {

// What an audio output pulls its sound from: interleaved 32-bit float
// frames, asked for on the output's own thread.
class AudioFrameSource {
public:
    virtual ~AudioFrameSource() = default;
    // Fills `frames` frames of the device's channel count.
    virtual void render(float* out, qsizetype frames) = 0;
};

// An audio output that pulls frames from a source on a thread of its own.
// Tests render their sources offline instead.
class AudioOutputDevice {
public:
    virtual ~AudioOutputDevice() = default;

    // Frames per second of the output; 0 when there is no output.
    virtual double sampleRate() const = 0;
    virtual int channelCount() const = 0;
    // Starts pulling from the source, which must outlive the pulling; the
    // error's text when the output cannot start.
    virtual std::optional<QString> start(AudioFrameSource& source) = 0;
    // Stops pulling; once it returns, the source is not being read.
    virtual void stop() = 0;

    // The system's default audio output in its preferred format, played
    // through Qt Multimedia on a thread of its own.
    static std::unique_ptr<AudioOutputDevice> systemDefault();
};

} // namespace vellumark
