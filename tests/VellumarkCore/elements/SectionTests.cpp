#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Section.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using TrackedSectionID = DocumentElementID<Section>;
using State = Section::State;

Section trackedSection(
    const char* id, std::optional<std::int64_t> track = std::nullopt, State state = State::normal)
{
    return Section { .id = TrackedSectionID(QString::fromUtf8(id)), .track = track, .state = state };
}

TEST(Section, OrderByTrackThenIdentifier)
{
    DocumentElementCollection<Section> sections;
    for (const Section& s :
        { trackedSection("S9"), trackedSection("S10"), trackedSection("S1", 3), trackedSection("S2", 0) })
        sections.insertOrReplace(s);
    QStringList order;
    for (const Section& s : sections.inOrder())
        order.append(s.id.rawValue());
    EXPECT_EQ(order, (QStringList { u"S2"_s, u"S1"_s, u"S10"_s, u"S9"_s }));
    EXPECT_FALSE(Section::sortsBefore(trackedSection("S1"), trackedSection("S1")));
}

TEST(Section, LargestTrackStillComesBeforeNoTrack)
{
    const Section tracked = trackedSection("S9", std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(Section::sortsBefore(tracked, trackedSection("S1")));
    EXPECT_FALSE(Section::sortsBefore(trackedSection("S1"), tracked));
    EXPECT_FALSE(Section::sortsBefore(tracked, tracked));
}

TEST(Section, ReplacingStateOnlyFromTheOldState)
{
    EXPECT_EQ(trackedSection("S1", std::nullopt, State::hidden)
                  .replacingState(State::collapsed, State::normal)
                  .state,
        State::hidden);
    EXPECT_EQ(trackedSection("S1", std::nullopt, State::collapsed)
                  .replacingState(State::collapsed, State::normal)
                  .state,
        State::normal);
    EXPECT_TRUE(trackedSection("S1", std::nullopt, State::collapsed).isVisible());
    EXPECT_FALSE(trackedSection("S1", std::nullopt, State::hidden).isVisible());
}

TEST(Section, CopiesChangeOneField)
{
    const Section base = trackedSection("S1").withTags({ u"x"_s }, {});
    EXPECT_EQ(base.withTrack(0).track, 0);
    EXPECT_EQ(base.withParentID(TrackedSectionID(u"S0"_s)).parentID, TrackedSectionID(u"S0"_s));
    EXPECT_EQ(base.withParentID(TrackedSectionID(u"S0"_s)).withParentID(std::nullopt), base);
    EXPECT_EQ(base.withID(TrackedSectionID(u"S5"_s)).id, TrackedSectionID(u"S5"_s));
    EXPECT_EQ(base.withTitle(RichText::fromString(u"T"_s)).title.string(), u"T"_s);
    EXPECT_EQ(base.withDescription(RichText::fromString(u"D"_s)).description.string(), u"D"_s);
    EXPECT_EQ(base.withTags({ u"x"_s }, { u"x"_s }).tags, QSet { u"x"_s });
    EXPECT_EQ(base.withTags({}, { u"x"_s }).tags, QSet<QString> {});
}

TEST(Section, EqualityComparesTitleContents)
{
    const Section a = trackedSection("S1").withTitle(RichText::fromString(u"Work"_s));
    EXPECT_EQ(a, trackedSection("S1").withTitle(RichText::fromString(u"Work"_s)));
    RichText bold = a.title;
    bold.setFont(Font::systemFont(31), TextRange { 0, 1 });
    EXPECT_NE(a, a.withTitle(bold));
    EXPECT_NE(a, a.withState(State::collapsed));
}

TEST(SectionState, Picker)
{
    EXPECT_EQ(UserPickable<State>::allChoices(), (QList { State::normal, State::collapsed, State::hidden }));
    EXPECT_EQ(defaultChoice<State>(), State::normal);
    EXPECT_EQ(title(State::collapsed), u"Collapsed"_s);
}

} // namespace
} // namespace vellumark
