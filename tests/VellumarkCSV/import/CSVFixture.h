/*
 * Builds the small document shared by the CSV tests, which rely on its exact identifiers, values
 * and order.
 */
#pragma once

#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

namespace vellumark::test {

// The import fixture: three events on tracks 1 to 3, sections A and its
// child B, and two number properties with 1 and 2 fraction digits.
inline CustomPropertyDef numberProperty(const char* id, const char* name, int digits, int sequence)
{
    CustomPropertyDef def;
    def.id = DocumentElementID<CustomPropertyDef>(QString::fromUtf8(id));
    def.name = QString::fromUtf8(name);
    def.sequence = sequence;
    // The digits are the fraction digits of the number type, so Cost with 2 can show 7.25 in full.
    def.type = CustomPropertyType::number(digits);
    return def;
}

inline std::shared_ptr<EditingContext> csvFixtureContext()
{
    const CustomPropertyDef size = numberProperty("P1", "Size", 1, 1);
    const CustomPropertyDef cost = numberProperty("P2", "Cost", 2, 2);
    Section a = section("A", 1);
    a.title = RichText::fromString(QStringLiteral("A"));
    // B is a child of A and the last section, which the import tests expect as the default for new
    // events.
    Section b = section("B", 2, sectionID("A"));
    b.title = RichText::fromString(QStringLiteral("B"));
    // All three events lie in B and none directly in A, so selecting A alone selects no event.
    Event launch = pointEvent("E1", 3, 1, RichText::fromString(QStringLiteral("Launch")), sectionID("B"));
    launch.track = 1;
    // Size is set on Launch and Cost on Review, while Party has neither, so each property is also
    // missing on some events.
    launch.customProperties.setNumber(2.0, size.id, size.type);
    Event review = pointEvent("E2", 4, 1, RichText::fromString(QStringLiteral("Review")), sectionID("B"));
    review.track = 2;
    review.customProperties.setNumber(7.25, cost.id, cost.type);
    Event party = pointEvent("E3", 5, 1, RichText::fromString(QStringLiteral("Party")), sectionID("B"));
    party.track = 3;
    return contextWith({ { size }, { cost }, { a }, { b }, { launch }, { review }, { party } });
}

} // namespace vellumark::test
