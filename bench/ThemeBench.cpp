#include <VellumarkCore/theme/DocumentTheme.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace vellumark;

// Every edit works on a copy of the document: copying its theme and storing
// one event's style must not cost a pass over every event's style.
DocumentTheme themeWithEventStyles(int count)
{
    DocumentTheme theme = DocumentTheme::standard();
    for (int i = 0; i < count; ++i) {
        EventStyle style = i % 2 ? EventStyle::standardSpan() : EventStyle::standardPoint();
        style.pointShapeHeight = i % 30;
        theme.setEventStyle(DocumentTheme::EventID(QStringLiteral("E%1").arg(i)), style);
        theme.setSectionStyle(
            DocumentTheme::SectionID(QStringLiteral("S%1").arg(i % 1000)), SectionStyle::standard());
    }
    return theme;
}

void BM_ThemeCopyAndSetOneEventStyle(benchmark::State& state)
{
    const DocumentTheme original = themeWithEventStyles(int(state.range(0)));
    const DocumentTheme::EventID id(QStringLiteral("E7"));
    EventStyle changed = EventStyle::standardSpan();
    changed.pointShapeHeight = 99;
    for (auto _ : state) {
        DocumentTheme copy = original;
        copy.setEventStyle(id, changed);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ThemeCopyAndSetOneEventStyle)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The commit path compares the working copy's theme with the live one.
void BM_ThemeCompareAfterOneChange(benchmark::State& state)
{
    const DocumentTheme original = themeWithEventStyles(int(state.range(0)));
    DocumentTheme copy = original;
    EventStyle changed = EventStyle::standardSpan();
    changed.pointShapeHeight = 99;
    copy.setEventStyle(DocumentTheme::EventID(QStringLiteral("E7")), changed);
    for (auto _ : state)
        benchmark::DoNotOptimize(copy == original);
}
BENCHMARK(BM_ThemeCompareAfterOneChange)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The layout pass asks for the style of every placed event, with keys made
// apart from the table's own (the events' identifiers), in document order.
void BM_EventStyleLookUp(benchmark::State& state)
{
    const int count = int(state.range(0));
    const DocumentTheme theme = themeWithEventStyles(count);
    std::vector<DocumentTheme::EventID> keys;
    keys.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        keys.emplace_back(QStringLiteral("E%1").arg(i));
    for (auto _ : state) {
        for (const DocumentTheme::EventID& key : keys)
            benchmark::DoNotOptimize(theme.eventStyles.find(key));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EventStyleLookUp)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
