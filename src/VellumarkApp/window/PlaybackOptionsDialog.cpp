/*
 * Fills its controls from the given options and reads them back when the dialog is accepted. The
 * constructor builds the sound pop-up from the soundChoices table, storing each rendering as item
 * data, and options() turns that data back into the enum value. Accepting passes the result of
 * options() to the handler; rejecting does not call it.
 */
#include "VellumarkApp/window/PlaybackOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

using Rendering = TimelinePlayerOptions::EventAudioRendering;

// The pop-up's items in order, with what each plays.
struct SoundChoice {
    const char* title;
    Rendering rendering;
};
constexpr SoundChoice soundChoices[] = {
    { QT_TRANSLATE_NOOP("PlaybackOptionsDialog", "Speech"), Rendering::speech },
    { QT_TRANSLATE_NOOP("PlaybackOptionsDialog", "Tones"), Rendering::tone },
    { QT_TRANSLATE_NOOP("PlaybackOptionsDialog", "None"), Rendering::none },
};

} // namespace

PlaybackOptionsDialog::PlaybackOptionsDialog(
    const TimelinePlayerOptions& options, AcceptHandler onAccept, QWidget* parent)
    : QDialog(parent)
    , m_given(options)
    , m_onAccept(std::move(onAccept))
    , m_sound(new QComboBox(this))
    , m_speed(new QDoubleSpinBox(this))
    , m_follow(new QCheckBox(tr("Keep the playhead in the middle of the view"), this))
{
    setWindowTitle(tr("Playback Options"));
    setWindowModality(Qt::WindowModal);

    for (const SoundChoice& choice : soundChoices) {
        m_sound->addItem(tr(choice.title), int(choice.rendering));
        // Adding the first item makes it current, so a rendering that is not in the table leaves
        // Speech selected.
        if (choice.rendering == options.eventAudioRendering)
            m_sound->setCurrentIndex(m_sound->count() - 1);
    }
    m_sound->setAccessibleName(tr("Sound"));

    m_speed->setRange(slowestSpeed, fastestSpeed);
    m_speed->setDecimals(1);
    m_speed->setSingleStep(0.5);
    // The range and the single decimal are in place before the value is set. A given speed of 0.04
    // shows as 0.1, 35 as 20.0 and 2.34 as 2.3, and options() returns the shown speed, not the
    // given one.
    m_speed->setValue(std::clamp(options.primaryTimeLabelsPerSecond, slowestSpeed, fastestSpeed));
    m_speed->setSuffix(tr(" steps per second"));
    m_speed->setAccessibleName(tr("Speed"));
    m_speed->setToolTip(tr("How many steps of the time index's finest unit the playhead passes each second"));

    m_follow->setChecked(options.keepPlayheadCentered);

    auto* form = new QFormLayout;
    form->addRow(tr("Sound:"), m_sound);
    form->addRow(tr("Speed:"), m_speed);
    form->addRow(QString(), m_follow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Tied to the accepted signal rather than to the OK button, so any call of accept() reaches
    // the handler; an empty handler is skipped.
    connect(this, &QDialog::accepted, this, [this] {
        if (m_onAccept)
            m_onAccept(this->options());
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TimelinePlayerOptions PlaybackOptionsDialog::options() const
{
    TimelinePlayerOptions result = m_given;
    result.eventAudioRendering = Rendering(m_sound->currentData().toInt());
    result.primaryTimeLabelsPerSecond = m_speed->value();
    result.keepPlayheadCentered = m_follow->isChecked();
    return result;
}

} // namespace vellumark
