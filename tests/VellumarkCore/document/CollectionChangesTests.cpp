#include <VellumarkCore/document/CollectionChanges.h>
#include <VellumarkCore/elements/Event.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Change = DocumentElementCollection<Event>::Change;

Event event(const QString& id, int day)
{
    return Event::make(
        DocumentElementID<Event>(id), std::nullopt, DateValue(2020, 1, day), DateValue(2020, 1, day));
}

QStringList described(const auto& events)
{
    QStringList texts;
    for (const Event& e : events)
        texts.append(e.id.rawValue() + u'@' + QString::number(e.date.day()));
    return texts;
}

// A later change that takes out values the earlier one put in, in another
// order, with a repeated value and a value the earlier one never had.
TEST(MergeChange, DropsTheFirstEqualValueStillThereAndKeepsTheOrder)
{
    Change change;
    change.old = { event(u"A"_s, 1) };
    change.new_
        = { event(u"A"_s, 2), event(u"B"_s, 2), event(u"C"_s, 2), event(u"B"_s, 2), event(u"D"_s, 2) };
    Change later;
    later.old = { event(u"D"_s, 2), event(u"B"_s, 2), event(u"B"_s, 2), event(u"B"_s, 2), event(u"C"_s, 3) };
    later.new_ = { event(u"D"_s, 4) };

    mergeChange<Event>(change, later);

    EXPECT_EQ(described(change.new_), (QStringList { u"A@2"_s, u"C@2"_s, u"D@4"_s }));
    EXPECT_EQ(described(change.old), (QStringList { u"A@1"_s, u"B@2"_s, u"C@3"_s }));
}

TEST(MergeChange, IntoAnEmptyChangeTakesTheLaterOne)
{
    Change change;
    Change later;
    later.old = { event(u"A"_s, 1) };
    later.new_ = { event(u"A"_s, 2) };
    mergeChange<Event>(change, later);
    EXPECT_EQ(change, later);
}

} // namespace
} // namespace vellumark
