#include <ReZerere/dateformat/YearFormatter.h>
#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/dateformat/DateValueParser.h>
#include <VellumarkCore/time/TimeContext.h>
#include <VellumarkCore/timeindex/TimeIndexLabeler.h>

#include <QStringList>

#include <benchmark/benchmark.h>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace vellumark;

namespace {

const Locale& english()
{
    static const Locale locale = Locale::withIdentifier(QStringLiteral("en_US"));
    return locale;
}

} // namespace

// Holders build a parser once: fifteen date formatters and a year formatter.
static void BM_MakeDateValueParser(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DateValueParser(QStringLiteral("en_US")));
}
BENCHMARK(BM_MakeDateValueParser);

// CSV import reads every date cell through one parser; late readers in the
// fixed order are the expensive ones.
static void BM_ParseTypedDates(benchmark::State& state)
{
    const DateValueParser parser(QStringLiteral("en_US"));
    const TimeContext context;
    const QStringList texts { QStringLiteral("2020"), QStringLiteral("May 6"), QStringLiteral("May 6, 2020"),
        QStringLiteral("3/15/44 BC"), QStringLiteral("2020-05-06") };
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse(texts[i], DateValueRole::startOfSpan, context));
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(BM_ParseTypedDates);

// The processor time of this thread, so that other work on the machine does
// not move the ratio.
static double threadNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// Typed dates and CSV date cells against the platform's own parse of the
// same text with the locale's pattern for it: "ours_ns" and "icu_ns" per
// text (processor time), "ratio" ours over ICU's. Each text goes with the
// index of its pattern. Which side runs first alternates.
static void readMixedBesideIcu(benchmark::State& state, const std::vector<const char*>& icuPatterns,
    const std::vector<std::pair<QString, std::size_t>>& texts)
{
    const DateValueParser parser(QStringLiteral("en_US"));
    const TimeContext context;
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> icuFormats;
    for (const char* pattern : icuPatterns) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString(pattern), icu::Locale("en_US"), status);
        format->setTimeZone(*icu::TimeZone::getGMT());
        format->setLenient(false);
        icuFormats.push_back(std::move(format));
    }
    std::vector<std::pair<icu::UnicodeString, std::size_t>> icuTexts;
    for (const auto& [text, pattern] : texts)
        icuTexts.emplace_back(
            icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size())),
            pattern);

    const auto runOurs = [&] {
        for (const auto& [text, pattern] : texts)
            benchmark::DoNotOptimize(parser.parse(text, DateValueRole::startOfSpan, context));
    };
    const auto runIcu = [&] {
        for (const auto& [text, pattern] : icuTexts) {
            icu::ParsePosition position(0);
            benchmark::DoNotOptimize(icuFormats[pattern]->parse(text, position));
            if (position.getIndex() != text.length())
                state.SkipWithError("ICU does not read the text");
        }
    };
    double ours = 0;
    double icu = 0;
    std::int64_t count = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            const double start = threadNanoseconds();
            runOurs();
            const double middle = threadNanoseconds();
            runIcu();
            ours += middle - start;
            icu += threadNanoseconds() - middle;
        } else {
            const double start = threadNanoseconds();
            runIcu();
            const double middle = threadNanoseconds();
            runOurs();
            icu += middle - start;
            ours += threadNanoseconds() - middle;
        }
        oursFirst = !oursFirst;
        count += std::int64_t(texts.size());
    }
    const double oursNs = ours / double(count);
    const double icuNs = icu / double(count);
    state.counters["ours_ns"] = oursNs;
    state.counters["icu_ns"] = icuNs;
    state.counters["ratio"] = oursNs / icuNs;
}

static void readBesideIcu(benchmark::State& state, const char* icuPattern, const QStringList& texts)
{
    std::vector<std::pair<QString, std::size_t>> withPattern;
    for (const QString& text : texts)
        withPattern.emplace_back(text, 0);
    readMixedBesideIcu(state, { icuPattern }, withPattern);
}

static void BM_ReadMonthDayYearBesideIcu(benchmark::State& state)
{
    readBesideIcu(state, "M/d/y",
        { QStringLiteral("5/6/2020"), QStringLiteral("12/31/1999"), QStringLiteral("1/1/2000"),
            QStringLiteral("7/14/1789"), QStringLiteral("2/29/2024") });
}
BENCHMARK(BM_ReadMonthDayYearBesideIcu);

static void BM_ReadISODaysBesideIcu(benchmark::State& state)
{
    readBesideIcu(state, "y-MM-dd",
        { QStringLiteral("2020-05-06"), QStringLiteral("1999-12-31"), QStringLiteral("2000-01-01"),
            QStringLiteral("1789-07-14"), QStringLiteral("2024-02-29") });
}
BENCHMARK(BM_ReadISODaysBesideIcu);

static void BM_ReadMonthNamesBesideIcu(benchmark::State& state)
{
    readBesideIcu(state, "MMM d, y",
        { QStringLiteral("May 6, 2020"), QStringLiteral("Dec 31, 1999"), QStringLiteral("Jan 1, 2000"),
            QStringLiteral("Jul 14, 1789"), QStringLiteral("Feb 29, 2024") });
}
BENCHMARK(BM_ReadMonthNamesBesideIcu);

static void BM_ReadFullMonthNamesBesideIcu(benchmark::State& state)
{
    readBesideIcu(state, "MMMM d, y",
        { QStringLiteral("May 6, 2020"), QStringLiteral("December 31, 1999"),
            QStringLiteral("January 1, 2000"), QStringLiteral("July 14, 1789"),
            QStringLiteral("February 29, 2024") });
}
BENCHMARK(BM_ReadFullMonthNamesBesideIcu);

static void BM_ReadMonthAndYearBesideIcu(benchmark::State& state)
{
    readBesideIcu(state, "MMMM y",
        { QStringLiteral("May 2020"), QStringLiteral("December 1999"), QStringLiteral("January 2000"),
            QStringLiteral("July 1789"), QStringLiteral("February 2024") });
}
BENCHMARK(BM_ReadMonthAndYearBesideIcu);

// Ten thousand texts as a date column of an imported file may hold them:
// the three month-name forms mixed, each beside ICU's parse with its own
// pattern.
static void BM_ReadTenThousandMixedMonthNameTextsBesideIcu(benchmark::State& state)
{
    const std::vector<const char*> patterns { "MMM d, y", "MMMM d, y", "MMMM y" };
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> printers;
    for (const char* pattern : patterns) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString(pattern), icu::Locale("en_US"), status);
        format->setTimeZone(*icu::TimeZone::getGMT());
        printers.push_back(std::move(format));
    }
    std::vector<std::pair<QString, std::size_t>> texts;
    for (int i = 0; i < 10'000; ++i) {
        // Days from 1900 on, about eleven days apart.
        const UDate date = (-2208988800.0 + double(i) * 11.3 * 86400.0) * 1000.0;
        const std::size_t pattern = std::size_t(i * 7 % 3);
        icu::UnicodeString printed;
        printers[pattern]->format(date, printed);
        texts.emplace_back(QString::fromUtf16(printed.getBuffer(), printed.length()), pattern);
    }
    readMixedBesideIcu(state, patterns, texts);
}
BENCHMARK(BM_ReadTenThousandMixedMonthNameTextsBesideIcu)->Unit(benchmark::kMillisecond);

// Hostile or broken cells: the cost per character must not grow with the
// length ("per_char" is seconds per character).
static QString longText(std::int64_t kind, qsizetype length)
{
    switch (kind) {
    case 0: // a number, a long run of spaces, a stray letter
        return QStringLiteral("1") + QString(length - 2, u' ') + QStringLiteral("x");
    case 1: // digits only
        return QString(length, u'7');
    case 2: // a month name and a long year
        return QStringLiteral("May 6, ") + QString(length - 7, u'7');
    case 3: // short words and numbers
        return QStringLiteral("1 a ").repeated(length / 4);
    default: // numbers with grouping separators
        return QStringLiteral("1,0").repeated(length / 3);
    }
}

static void BM_ReadLongText(benchmark::State& state)
{
    const DateValueParser parser(QStringLiteral("en_US"));
    const TimeContext context;
    const QString text = longText(state.range(0), qsizetype(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.parseDateIfPossible(text, DateValueRole::startOfSpan, context));
    state.counters["per_char"] = benchmark::Counter(
        double(text.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadLongText)
    ->ArgNames({ "kind", "length" })
    ->ArgsProduct({ { 0, 1, 2, 3, 4 }, { 100, 1000, 10000, 100000 } })
    ->Unit(benchmark::kMicrosecond);

// The year entry field reads leniently.
static void BM_ReadYearLeniently(benchmark::State& state)
{
    const YearFormatter formatter(english(), 1, true, YearFormatter::EraNotation::localizedBCEOrCE);
    const QString text = longText(state.range(0), qsizetype(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.parse(text, true));
    state.counters["per_char"] = benchmark::Counter(
        double(text.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadYearLeniently)
    ->ArgNames({ "kind", "length" })
    ->ArgsProduct({ { 0, 1, 3, 4 }, { 100, 1000, 10000, 100000 } })
    ->Unit(benchmark::kMicrosecond);

// Labels, inspector items and exports print days and ranges through pooled formatters.
static void BM_PrintDaysAndRanges(benchmark::State& state)
{
    const TimeContext context;
    const DateValueFormatter formatter(DateValueFormatSpec::withGrouping(english()), context);
    std::int32_t day = 1;
    for (auto _ : state) {
        const DateValue start(2020, 5, day);
        benchmark::DoNotOptimize(formatter.string(start, DateValueRole::pointInTime));
        benchmark::DoNotOptimize(formatter.rangeString(DateRange::range(start, DateValue(2020, 6, day))));
        day = day % 28 + 1;
    }
}
BENCHMARK(BM_PrintDaysAndRanges);

// Documents write and read every formula as term text.
static void BM_FormulaTextRoundTrip(benchmark::State& state)
{
    const DateFormulaFormatter formatter = DateFormulaFormatter::standard();
    const DateFormula formula = DateFormula::adding(3, TimeUnit::week,
        DateFormula::adding(-2, TimeUnit::month, DateFormula::fromDateValue({ 2024, 1, 31 })));
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.parseFormula(formatter.text(formula)));
}
BENCHMARK(BM_FormulaTextRoundTrip);

// Formulas built in code may be deep; their text costs the same per layer
// ("per_layer" is seconds per layer).
static void BM_DeepFormulaText(benchmark::State& state)
{
    const DateFormulaFormatter formatter = DateFormulaFormatter::standard();
    DateFormula formula = DateFormula::today();
    for (std::int64_t i = 0; i < state.range(0); ++i)
        formula = DateFormula::adding(i % 5 - 2, TimeUnit::day, std::move(formula));
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.text(formula));
    state.counters["per_layer"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeepFormulaText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Every visible cell of a time-index row is labelled on each redraw.
static void BM_LabelTimeIndexCells(benchmark::State& state)
{
    const TimeContext context;
    const auto labeler = makeTimeIndexLabeler(TimeIndexLabelFormat::dayAndMonth, context, english());
    DateValue date(2020, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(labeler->label(date, false));
        date = context.add(1, TimeUnit::day, date);
    }
}
BENCHMARK(BM_LabelTimeIndexCells);
