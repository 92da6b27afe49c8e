// The filter bar's template menu and the details popover's content as the
// window builds them. The template menu of a document with 10,000 sections
// and 5,000 tags is rebuilt whenever the options menu opens: goal under
// 50 ms. The details of an event with 50 custom properties are built when its
// popover opens: goal under 16 ms. Each reports its first and slowest build
// beside the mean, since the first is the one a user waits for.
#include <VellumarkApp/window/inputbars/EventFilterTemplateMenu.h>

#include <QvAppKitExtensions/declarative/Popover.h>
#include <VellumarkCoreUI/details/EventDetailsView.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace vellumark;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times each iteration's body and reports the first and the slowest.
template <class Body> void timedIterations(benchmark::State& state, Body body)
{
    double first = -1;
    double slowest = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        body();
        const double ms = millisecondsSince(start);
        state.SetIterationTime(ms / 1000);
        if (first < 0)
            first = ms;
        slowest = std::max(slowest, ms);
    }
    state.counters["first_ms"] = first;
    state.counters["slowest_ms"] = slowest;
}

} // namespace

static void BM_TemplateMenuOfALargeDocument(benchmark::State& state)
{
    const int sections = int(state.range(0));
    const int tags = int(state.range(1));
    std::shared_ptr<TimelineDocument> doc = TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        for (int i = 0; i < sections; ++i) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(i));
            section.title = RichText::fromString(QStringLiteral("Section number %1").arg(i));
            m.addOrReplace(section);
        }
        for (int i = 0; i < tags; ++i) {
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i)), std::nullopt,
                DateValue(2000, 1, 1), DateValue(2000, 1, 1));
            event.tags = { QStringLiteral("tag%1").arg(i) };
            m.addOrReplace(event);
        }
        for (int i = 0; i < 20; ++i)
            m.addOrReplace(
                CustomPropertyDef { DocumentElementID<CustomPropertyDef>(QStringLiteral("P%1").arg(i)), i,
                    QStringLiteral("Property %1").arg(i),
                    i % 2 ? CustomPropertyType::number(2) : CustomPropertyType() });
    });
    const std::shared_ptr<EditingContext> ec = EditingContext::forDocument(doc);
    timedIterations(state, [&] {
        EventFilterTemplateMenu menu = EventFilterTemplateMenu::standardTemplates(*ec);
        benchmark::DoNotOptimize(menu);
    });
}
BENCHMARK(BM_TemplateMenuOfALargeDocument)
    ->Args({ 10000, 5000 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

static void BM_EventDetailsWithManyProperties(benchmark::State& state)
{
    EventSummary summary;
    summary.miniSummary.hyperlinkedTitle = HyperlinkedText(QStringLiteral("An event with many properties"));
    summary.miniSummary.dateRangeStr = QStringLiteral("June 18, 1815");
    summary.miniSummary.graphicColor = Color::sRGB(0.8, 0.2, 0.2, 1);
    summary.description = AttributedString(QStringLiteral("A description of a few words."));
    summary.tags = { QStringLiteral("one"), QStringLiteral("two") };
    for (int i = 0; i < int(state.range(0)); ++i) {
        const bool number = i % 2 == 0;
        const CustomPropertyDef definition { DocumentElementID<CustomPropertyDef>(
                                                 QStringLiteral("P%1").arg(i)),
            i, QStringLiteral("Property %1").arg(i),
            number ? CustomPropertyType::number(2) : CustomPropertyType() };
        summary.customProperties.append({ definition,
            number ? CustomPropertyValue(1234.5 * i)
                   : CustomPropertyValue(
                       QStringLiteral("Some text for property %1 that runs a little long").arg(i)) });
    }
    timedIterations(state, [&] {
        // Built and laid out as the popover sizes it.
        std::unique_ptr<QWidget> view(EventDetailsView { summary }.makeWidget(1200));
        view->adjustSize();
        benchmark::DoNotOptimize(view->size());
    });
}
BENCHMARK(BM_EventDetailsWithManyProperties)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);
