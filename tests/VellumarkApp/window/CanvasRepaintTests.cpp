// What the window shows after a change equals what a fresh paint of it
// draws: nothing of an earlier frame stays on screen.

#include "VellumarkApp/window/WindowTestSupport.h"

#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using SectionID = DocumentElementID<Section>;

// Three sections with their headers above them (or on the left), a few
// events each in 2020.
std::unique_ptr<TimelineDocument> threeSections(bool headersOnLeft)
{
    return TimelineDocument::build([headersOnLeft](TimelineDocument::Mutation& m) {
        if (headersOnLeft) {
            m.updateTheme([](DocumentTheme& theme) {
                theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
            });
        }
        for (int s = 0; s < 3; ++s) {
            Section section;
            section.id = SectionID(QStringLiteral("S%1").arg(s + 1));
            section.title = RichText::fromString(QStringLiteral("Section %1").arg(s + 1));
            section.track = 10 * s;
            m.addOrReplace(section);
            for (int e = 0; e < 3; ++e) {
                const DateValue day(2020, 1 + 4 * e, 1 + s);
                Event event = Event::make(
                    DocumentElementID<Event>(QStringLiteral("E%1%2").arg(s + 1).arg(e + 1)), section.id, day, day);
                event.title = RichText::fromString(QStringLiteral("Event %1.%2").arg(s + 1).arg(e + 1));
                event.track = 10 * s + e + 1;
                m.addOrReplace(event);
            }
        }
    });
}

// What the window's backing store holds now, beside what painting it afresh draws.
struct Frames {
    QImage onScreen;
    QImage fresh;
};

Frames frames(QWidget* window)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    Frames f;
    f.onScreen = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    f.fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return f;
}

// The rows of the image where the two frames differ.
QList<int> differingRows(const Frames& f)
{
    QList<int> rows;
    const int h = std::min(f.onScreen.height(), f.fresh.height());
    const int w = std::min(f.onScreen.width(), f.fresh.width());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (f.onScreen.pixel(x, y) != f.fresh.pixel(x, y)) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

struct RepaintCase {
    const char* name;
    std::unique_ptr<TimelineDocument> (*document)();
};

void PrintTo(const RepaintCase& c, std::ostream* os)
{
    *os << c.name;
}

std::unique_ptr<TimelineDocument> acrossTopSections()
{
    return threeSections(false);
}

std::unique_ptr<TimelineDocument> leftSections()
{
    return threeSections(true);
}

std::unique_ptr<TimelineDocument> eventsWithoutSections()
{
    return documentWithEvents({ QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") });
}

class CanvasRepaint : public ::testing::TestWithParam<RepaintCase> { };

TEST_P(CanvasRepaint, ATimeScaleChangeLeavesNothingOfTheEarlierFrame)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *GetParam().document(), QStringLiteral("repaint"));
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    TimelineNSViewController& vc = *window->docViewController();
    QWidget* top = window->window();
    // The index gains and loses a row of labels between these scales, moving
    // what lies below it (the pinned header of the first section) by a
    // fractional height.
    for (double scale : { 10.0, 0.3, 40.0, 2.0, 0.05, 10.0 }) {
        vc.setTimeScale(scale);
        ASSERT_TRUE(runUntil([&] { return !vc.timelineView()->needsLayout(); }));
        const Frames f = frames(top);
        ASSERT_FALSE(f.onScreen.isNull());
        EXPECT_EQ(differingRows(f), QList<int>()) << "scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, CanvasRepaint,
    ::testing::Values(RepaintCase { "HeadersAbove", &acrossTopSections },
        RepaintCase { "HeadersOnLeft", &leftSections }, RepaintCase { "NoSections", &eventsWithoutSections }),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

} // namespace
