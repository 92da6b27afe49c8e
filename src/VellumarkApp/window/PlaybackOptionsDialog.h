#pragma once

#include <VellumarkCore/player/TimelinePlayerOptions.h>

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace vellumark {

// Edits the options of the window's next read-aloud playback: what is heard
// (nothing, a tone per event, or speech), how fast the playhead goes and
// whether the view follows it. OK hands the options to the accept handler.
class PlaybackOptionsDialog final : public QDialog {
    Q_OBJECT

public:
    using AcceptHandler = std::function<void(const TimelinePlayerOptions&)>;

    PlaybackOptionsDialog(const TimelinePlayerOptions& options, AcceptHandler onAccept, QWidget* parent = nullptr);

    // The options as the controls show them; what the dialog does not show
    // is carried over from the options it was given.
    TimelinePlayerOptions options() const;

    QComboBox* soundPopUp() const { return m_sound; }
    QDoubleSpinBox* speedField() const { return m_speed; }
    QCheckBox* followCheckBox() const { return m_follow; }

    static constexpr double slowestSpeed = 0.1;
    static constexpr double fastestSpeed = 20.0;

private:
    TimelinePlayerOptions m_given;
    AcceptHandler m_onAccept;
    QComboBox* m_sound;
    QDoubleSpinBox* m_speed;
    QCheckBox* m_follow;
};

} // namespace vellumark
